#include <memory>

#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/actions/AcAction.h"
#include "host/ui/UIBaseItem.h"

namespace fern::host {

void bindActionClasses(lua_State* L);
void bindAcEase(lua_State* L);

namespace {

// The action host members of the UI element wrapper, added to the class the UI bindings declared.
void bindActionHost(lua_State* L) {
    using Game::AcAction;
    using Game::UIBaseItem;
    lua::Class<UIBaseItem>(L, "Game.UIBaseItem")
        .method("runAction",
                [](UIBaseItem& item, std::shared_ptr<AcAction> a) { item.runAction(std::move(a)); })
        .method("stopAction", [](UIBaseItem& item, std::shared_ptr<AcAction> a) { item.stopAction(a); })
        .method("removeAllAction", &UIBaseItem::removeAllAction)
        .method("runningAction", [](const UIBaseItem& item,
                                    std::shared_ptr<AcAction> a) { return item.runningAction(a.get()); })
        .method("runningAction", [](const UIBaseItem& item) { return item.runningAction(nullptr); })
        .method("setAllActionActivity", &UIBaseItem::setAllActionActivity);
}

}  // namespace

void bindActions(lua_State* L) {
    bindAcEase(L);
    bindActionClasses(L);
    bindActionHost(L);
}

}  // namespace fern::host
