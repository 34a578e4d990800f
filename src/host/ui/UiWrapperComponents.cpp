/*
 * Maps type name strings to component classes in the component registry. Names such as
 * Game.UIImage and UICustemImage are the same strings under which the Lua bindings describe these
 * classes.
 */
#include "host/ui/UiWrapperComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/ui/ButtonEffectFunction.h"
#include "host/ui/DragEventListener.h"
#include "host/ui/UGUIBehaviour.h"
#include "host/ui/UIColorItem.h"
#include "host/ui/UICustemImage.h"
#include "host/ui/UIDropDownBehaviour.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIToggleBehaviour.h"

namespace fern::host {

void registerUiWrapperComponents() {
    ComponentRegistry::add<Game::UGUIBehaviour>("Game.UGUIBehaviour");
    ComponentRegistry::add<Game::UIDropDownBehaviour>("Game.UIDropDownBehaviour");
    ComponentRegistry::add<Game::UIToggleBehaviour>("Game.UIToggleBehaviour");
    ComponentRegistry::add<Game::UIBaseItem>("Game.UIBaseItem");
    ComponentRegistry::add<Game::UIImage>("Game.UIImage");
    ComponentRegistry::add<Game::UIColorItem>("Game.UIColorItem");
    ComponentRegistry::add<UICustemImage>("UICustemImage");
    // The one type here that lists fields. Each string is tied to a member pointer, so changing a
    // string changes the name that template data has to use, while the C++ member can be renamed
    // without touching that data.
    ComponentRegistry::add<ButtonEffectFunction>("ButtonEffectFunction")
        .field("GreyObjects", &ButtonEffectFunction::GreyObjects)
        .field("greyColor", &ButtonEffectFunction::greyColor)
        .field("normalColor", &ButtonEffectFunction::normalColor);
    ComponentRegistry::add<Game::DragEventListener>("Game.DragEventListener");
}

}  // namespace fern::host
