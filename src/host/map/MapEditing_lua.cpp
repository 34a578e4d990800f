/*
 * Gives scripts access to the touch grid editing components and to the panel root that carries the
 * UI camera. The three classes are bound as components and without a constructor, so this binding
 * offers scripts no way to create them.
 */
#include "engine/core/RectTransform.h"
#include "engine/lua/Class.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/HostBindings.h"
#include "host/map/TouchGridEdit.h"
#include "host/map/TouchGridPanel.h"
#include "host/map/panelEditRoot.h"

namespace fern::host {

void bindMapEditing(lua_State* L) {
    // The settings are plain fields here, so a script's write reaches the member directly; RT is
    // bound with a getter alone.
    lua::Class<TouchGridEdit>(L, "TouchGridEdit")
        .base<Component>()
        .field("MaxMatchDistance", &TouchGridEdit::MaxMatchDistance)
        .field("maxDis", &TouchGridEdit::maxDis)
        .field("size", &TouchGridEdit::size)
        .field("UseOneLine", &TouchGridEdit::UseOneLine)
        .property("RT", &TouchGridEdit::RT)
        .method("SetLineSize", &TouchGridEdit::SetLineSize)
        .method("SetTouchResult", &TouchGridEdit::SetTouchResult);
    // Unlike on TouchGridEdit, UseOneLine is a property here: assigning it runs SetUseOneLine
    // rather than just storing a flag.
    lua::Class<TouchGridPanel>(L, "TouchGridPanel")
        .base<Component>()
        .method("SetLuaHandle", &TouchGridPanel::SetLuaHandle)
        .method("SetCamera", &TouchGridPanel::SetCamera)
        .method("SetTouchResult", &TouchGridPanel::SetTouchResult)
        .method("SetLineSize", &TouchGridPanel::SetLineSize)
        .property("UseOneLine", &TouchGridPanel::UseOneLine, &TouchGridPanel::SetUseOneLine)
        .property("RT", &TouchGridPanel::RT);
    lua::Class<panelEditRoot>(L, "panelEditRoot")
        .base<Component>()
        .field("panelRoot", &panelEditRoot::panelRoot)
        .field("UICamera", &panelEditRoot::UICamera);
}

}  // namespace fern::host
