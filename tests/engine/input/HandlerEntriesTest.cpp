#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/HandlerEntries.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fern::test {
namespace {

// Overrides one entry only, with PointerHandler as its first base (a different object layout from the
// widgets, whose PointerHandler part sits behind Component).
class ClickOnly : public PointerHandler {
public:
    void onPointerClick(PointerEventData&) override {}
};

class HandlerEntriesTest : public UiTest {};

TEST_F(HandlerEntriesTest, OnlyTheOverriddenEntriesCount) {
    constexpr uint16_t kHover = kEnterEntry | kExitEntry;
    constexpr uint16_t kPress = kDownEntry | kUpEntry;
    constexpr uint16_t kDrags = kBeginDragEntry | kDragEntry | kEndDragEntry;
    SceneObject* object = uiObject("Widgets", nullptr);
    struct Case {
        const char* what;
        const PointerHandler* handler;
        uint16_t expected;
    } cases[] = {
        {"Image", object->addComponent<Image>(), 0},
        {"Text", uiObject("L", object)->addComponent<Text>(), 0},
        {"Button", uiObject("B", object)->addComponent<Button>(), kHover | kPress | kClickEntry},
        {"Toggle", uiObject("T", object)->addComponent<Toggle>(), kHover | kPress | kClickEntry},
        {"Slider", uiObject("S", object)->addComponent<Slider>(), kHover | kPress | kDragEntry},
        {"ScrollRect", uiObject("R", object)->addComponent<ScrollRect>(), kDrags},
        {"Dropdown", uiObject("D", object)->addComponent<Dropdown>(), kHover | kPress | kClickEntry},
        {"InputField", uiObject("I", object)->addComponent<InputField>(), kHover | kPress | kClickEntry},
        {"Recorder", uiObject("X", object)->addComponent<Recorder>(),
         kHover | kPress | kClickEntry | kDrags | kCancelEntry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handledEntries(*c.handler), c.expected) << c.what;
    ClickOnly clickOnly;
    EXPECT_EQ(handledEntries(clickOnly), kClickEntry);
    PointerHandler plain;
    EXPECT_EQ(handledEntries(plain), 0);
}

}  // namespace
}  // namespace fern::test
