/*
 * Checks that the mask a pointer handler returns from pointerEntries() agrees with the entry
 * methods its class overrides. entryCase pairs the mask read from a live object with the one
 * overriddenPointerEntries derives from the type, and the test compares the declared mask first
 * with that and then with a value written out by hand. Small handlers defined here stand beside
 * the engine's widgets to cover a lone override and one inherited through a base class.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fern::test {
namespace {

// Overrides one entry only, with PointerHandler as its only base.
class ClickOnly : public PointerHandler {
public:
    void onPointerClick(PointerEventData&) override {}
    uint16_t pointerEntries() const override { return kClickEntry; }
};

// An override that does nothing still counts: the class takes the entry (and so hides it from those above).
class SwallowsDrags : public ClickOnly {
public:
    void onDrag(PointerEventData&) override {}
    // The inherited click override still counts for this class, so its mask builds on the base's:
    // click | drag. Returning kDragEntry alone would fail the comparison.
    uint16_t pointerEntries() const override { return ClickOnly::pointerEntries() | kDragEntry; }
};

struct EntryCase {
    const char* what;
    uint16_t declared;
    uint16_t overridden;
    uint16_t expected;
};

// T comes from the static type of the argument, so pass the concrete class: through a base
// reference pointerEntries() would still dispatch virtually, but overriddenPointerEntries would
// examine the base.
template <class T>
EntryCase entryCase(const char* what, const T& handler, uint16_t expected) {
    return {what, handler.pointerEntries(), overriddenPointerEntries<T>(), expected};
}

class HandlerEntriesTest : public UiTest {};

TEST_F(HandlerEntriesTest, EachHandlerDeclaresTheEntriesItOverrides) {
    constexpr uint16_t kHover = kEnterEntry | kExitEntry;
    constexpr uint16_t kPress = kDownEntry | kUpEntry;
    // Slider expects kDragEntry alone, without the begin and end entries, so it can't use this
    // group.
    constexpr uint16_t kDrags = kBeginDragEntry | kDragEntry | kEndDragEntry;
    SceneObject* object = uiObject("Widgets", nullptr);
    ClickOnly clickOnly;
    SwallowsDrags swallowsDrags;
    const EntryCase cases[] = {
        entryCase("Image", *object->addComponent<Image>(), 0),
        entryCase("Text", *uiObject("L", object)->addComponent<Text>(), 0),
        entryCase("Button", *uiObject("B", object)->addComponent<Button>(), kHover | kPress | kClickEntry),
        entryCase("Toggle", *uiObject("T", object)->addComponent<Toggle>(), kHover | kPress | kClickEntry),
        entryCase("Slider", *uiObject("S", object)->addComponent<Slider>(), kHover | kPress | kDragEntry),
        entryCase("ScrollRect", *uiObject("R", object)->addComponent<ScrollRect>(), kDrags),
        entryCase("Dropdown", *uiObject("D", object)->addComponent<Dropdown>(), kHover | kPress | kClickEntry),
        entryCase("InputField", *uiObject("I", object)->addComponent<InputField>(),
                  kHover | kPress | kClickEntry),
        entryCase("Recorder", *uiObject("X", object)->addComponent<Recorder>(),
                  kHover | kPress | kClickEntry | kDrags | kCancelEntry),
        entryCase("ClickOnly", clickOnly, kClickEntry),
        entryCase("SwallowsDrags", swallowsDrags, kClickEntry | kDragEntry),
    };
    for (const EntryCase& c : cases) {
        // An override added without its bit fails here; adding both together passes here and fails
        // the next check until the table is updated.
        EXPECT_EQ(c.declared, c.overridden) << c.what << " declares other entries than it overrides";
        EXPECT_EQ(c.declared, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace fern::test
