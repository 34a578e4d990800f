/*
 * Describes the element wrappers to Lua: the UIType enum, the base item with its properties and
 * methods, and two derived types that add no members of their own. Some entries are plain member
 * pointers, while others go through small lambdas that change a type, fill in a default or pick
 * one of two call forms. m_pause is a static, so a script that sets it changes the one value that
 * all items share.
 */
#include <memory>
#include <optional>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/lua/Class.h"
#include "host/actions/AcAction.h"
#include "host/ui/UIBaseItem.h"
#include "host/ui/UIColorItem.h"
#include "host/ui/UIImage.h"

namespace fern::host {

void bindUIBaseItem(lua_State* L) {
    using Game::AcAction;
    using Game::UIBaseItem;
    using Game::UIType;
    // The script names stand for the C++ enumerators, so an enumerator added there has no script
    // name until it gets a line here.
    lua::Enum(L, "Game.UIType")
        .value("none", UIType::none)
        .value("baseItem", UIType::baseItem)
        .value("image", UIType::image)
        .value("label", UIType::label)
        .value("complexLabel", UIType::complexLabel);

    // uiType comes out as a plain int. An absent z in setScale becomes 1, so x 2 and y 3 alone
    // give setScale(2, 3, 1). runningAction is bound twice: the form with an action asks about
    // that one, and the form without passes nullptr to the same C++ method.
    lua::Class<UIBaseItem>(L, "Game.UIBaseItem")
        .base<Component>()
        .staticProperty(
            "m_pause", [] { return UIBaseItem::m_pause; }, [](bool pause) { UIBaseItem::m_pause = pause; })
        .method("uiType", [](const UIBaseItem& item) { return static_cast<int>(item.uiType()); })
        .property("RT", [](UIBaseItem& item) { return item.RT(); })
        .property("T", [](UIBaseItem& item) { return item.T(); })
        .method("setVisible", [](UIBaseItem& item, bool b) { item.setVisible(b); })
        .method("isVisible", [](const UIBaseItem& item) { return item.isVisible(); })
        .method("setPosition", &UIBaseItem::setPosition)
        .method("setScale", [](UIBaseItem& item, float x, float y,
                               std::optional<float> z) { item.setScale(x, y, z.value_or(1.0f)); })
        .method("setWidth", &UIBaseItem::setWidth)
        .method("setHeight", &UIBaseItem::setHeight)
        .method("setSize", &UIBaseItem::setSize)
        .method("getAlpha", [](const UIBaseItem& item) { return item.getAlpha(); })
        .method("setAlpha", [](UIBaseItem& item, float a) { item.setAlpha(a); })
        .method("setColor", [](UIBaseItem& item, Color c) { item.setColor(c); })
        // The element is the host of timed actions.
        .method("runAction",
                [](UIBaseItem& item, std::shared_ptr<AcAction> a) { item.runAction(std::move(a)); })
        .method("stopAction", [](UIBaseItem& item, std::shared_ptr<AcAction> a) { item.stopAction(a); })
        .method("removeAllAction", &UIBaseItem::removeAllAction)
        .method("runningAction", [](const UIBaseItem& item,
                                    std::shared_ptr<AcAction> a) { return item.runningAction(a.get()); })
        .method("runningAction", [](const UIBaseItem& item) { return item.runningAction(nullptr); })
        .method("setAllActionActivity", &UIBaseItem::setAllActionActivity);

    // Both name UIBaseItem as their base, so its description above comes first.
    lua::Class<Game::UIImage>(L, "Game.UIImage").base<UIBaseItem>();
    lua::Class<Game::UIColorItem>(L, "Game.UIColorItem").base<UIBaseItem>();
}

}  // namespace fern::host
