/*
 * Ties component classes to the string names under which the engine's registry knows them.
 * registerHostComponents() covers the whole host: it registers the boot group first and then calls
 * one function for each of the other groups.
 */
#include "host/core/BootComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/core/ConfigComponents.h"
#include "host/core/DebugHelper.h"
#include "host/core/GameMain.h"
#include "host/core/GameManager.h"
#include "host/core/Manager.h"
#include "host/core/SceneEnter.h"
#include "host/core/StaticObjects.h"
#include "host/core/View.h"
#include "host/i18n/LanguageComponents.h"
#include "host/render/RenderComponents.h"
#include "host/ui/LoopScrollComponents.h"
#include "host/ui/PanelComponents.h"
#include "host/ui/UiWrapperComponents.h"
#include "host/update/UpdateFlowComponents.h"

namespace fern::host {

void registerBootComponents() {
    ComponentRegistry::add<GameMain>("GameMain");
    ComponentRegistry::add<GameManager>("GameManager");
    // The strings are the registered names and the member pointers say where values go. Renaming a
    // C++ member needs a new pointer here, while changing a string changes the name that data must
    // use.
    ComponentRegistry::add<SceneEnter>("SceneEnter")
        .field("sceneName", &SceneEnter::sceneName)
        .field("m_type", &SceneEnter::m_type)
        .field("debugMap", &SceneEnter::debugMap);
    ComponentRegistry::add<StaticObjects>("StaticObjects");
    ComponentRegistry::add<DebugHelper>("DebugHelper");
    ComponentRegistry::add<Manager>("Manager");
    ComponentRegistry::add<View>("View");
}

// A new component group needs its register function called here to be part of the host's set.
void registerHostComponents() {
    registerBootComponents();
    registerConfigComponents();
    registerPanelComponents();
    registerUiWrapperComponents();
    registerLoopScrollComponents();
    registerLanguageComponents();
    registerUpdateFlowComponents();
    registerRenderComponents();
}

}  // namespace fern::host
