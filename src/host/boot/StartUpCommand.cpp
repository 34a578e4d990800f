/*
 * Sets up the facade's view, socket command and managers, unless the environment check fails.
 */
#include "host/boot/StartUpCommand.h"

#include "engine/core/SceneObject.h"
#include "host/boot/AppFacade.h"
#include "host/boot/SocketCommand.h"
#include "host/boot/View.h"

namespace fern::host {

void StartUpCommand::Execute(const FacadeMessage& /*message*/) {
    AppFacade& facade = AppFacade::Instance();
    // An unset CheckEnvironment counts as passed; a failed one leaves all the steps below undone.
    if (facade.CheckEnvironment && !facade.CheckEnvironment()) return;
    if (SceneObject* generator = SceneObject::find(kViewObject)) generator->addComponent<View>();
    facade.RegisterCommand<SocketCommand>(SocketCommand::kMessageName);
    // Managers are added in array order.
    for (const char* name : kManagerNames)
        facade.AddManager(name);
}

}  // namespace fern::host
