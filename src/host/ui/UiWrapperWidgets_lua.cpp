/*
 * Describes five UI component types to Lua. The drop-down and toggle wrappers derive from
 * BaseBehaviour and the drag listener from Component, while the last two get only a type name and
 * a base. Nearly all entries are plain member pointers, so their arguments and results follow the
 * C++ declarations.
 */
#include <string>

#include "engine/input/InputBindings.h"
#include "engine/lua/Class.h"
#include "engine/ui/Image.h"
#include "host/bridge/BaseBehaviour.h"
#include "host/ui/ButtonEffectFunction.h"
#include "host/ui/DragEventListener.h"
#include "host/ui/UICustemImage.h"
#include "host/ui/UIDropDownBehaviour.h"
#include "host/ui/UIToggleBehaviour.h"

namespace fern::host {

// The drop-down and toggle wrappers, the press effect, the drag listener and the masking-only image.
void bindUiWrapperWidgets(lua_State* L) {
    using Game::DragEventListener;
    using Game::UIDropDownBehaviour;
    using Game::UIToggleBehaviour;

    // Scripts find methods by these strings, so a changed spelling breaks the scripts that use it.
    // To replace the options a script calls CleanOptions, AddOptionStart, AddOption once per text,
    // then AddOptionFinish. Calling OnPointerDown from a script takes the same path as a real
    // press, log line included.
    lua::Class<UIDropDownBehaviour>(L, "Game.UIDropDownBehaviour")
        .base<BaseBehaviour>()
        .method("OnValueChanaged", &UIDropDownBehaviour::OnValueChanaged)
        .method("SetPointerDown", &UIDropDownBehaviour::SetPointerDown)
        .method("OnPointerDown",
                [](UIDropDownBehaviour& d, const PointerEventData& eventData) { d.OnPointerDown(eventData); })
        .method("SetIndex", &UIDropDownBehaviour::SetIndex)
        .method("GetIndex", &UIDropDownBehaviour::GetIndex)
        .method("CleanOptions", &UIDropDownBehaviour::CleanOptions)
        .method("AddOptionStart", &UIDropDownBehaviour::AddOptionStart)
        .method("AddOption", &UIDropDownBehaviour::AddOption)
        .method("AddOptionFinish", &UIDropDownBehaviour::AddOptionFinish);

    // IsOn is a property, so a script reads and assigns it like a field; an assignment goes
    // through setIsOn and has no effect while the wrapper holds no toggle.
    lua::Class<UIToggleBehaviour>(L, "Game.UIToggleBehaviour")
        .base<BaseBehaviour>()
        .method("OnValueChanaged", &UIToggleBehaviour::OnValueChanaged)
        .property("IsOn", &UIToggleBehaviour::IsOn, &UIToggleBehaviour::setIsOn);

    // Begin drag, drag, end drag, pointer down and pointer up each have a Set and a Clear entry,
    // so a new event needs a pair here.
    lua::Class<DragEventListener>(L, "Game.DragEventListener")
        .base<Component>()
        .method("SetBeginDragCallback", &DragEventListener::SetBeginDragCallback)
        .method("SetOnDragCallback", &DragEventListener::SetOnDragCallback)
        .method("SetEndDragCallback", &DragEventListener::SetEndDragCallback)
        .method("SetPointerDownCallback", &DragEventListener::SetPointerDownCallback)
        .method("SetPointerUpCallback", &DragEventListener::SetPointerUpCallback)
        .method("ClearBeginDragCallback", &DragEventListener::ClearBeginDragCallback)
        .method("ClearOnDragCallback", &DragEventListener::ClearOnDragCallback)
        .method("ClearEndDragCallback", &DragEventListener::ClearEndDragCallback)
        .method("ClearPointerDownCallback", &DragEventListener::ClearPointerDownCallback)
        .method("ClearPointerUpCallback", &DragEventListener::ClearPointerUpCallback)
        .method("ClearAll", &DragEventListener::ClearAll);

    // Placed by the templates; scripts only find them.
    lua::Class<ButtonEffectFunction>(L, "ButtonEffectFunction").base<Component>();
    // The modifiedMaterial override is not bound here; it works through the virtual call on Image.
    lua::Class<UICustemImage>(L, "UICustemImage").base<Image>();
}

}  // namespace fern::host
