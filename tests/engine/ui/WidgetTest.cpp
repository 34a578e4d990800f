/*
 * Drives the UI widgets by calling their pointer handlers and setters directly on a 1000 x 500
 * screen, then checks values, listener calls and visual state. The fixture puts one overlay canvas
 * up before each test, and the tests hang their widgets below it. Listeners append to local
 * vectors or counters, so a test proves the order of events and also that no extra one was raised.
 * Frames are stepped only where time matters, for the button's colour fade and the removal of a
 * closed dropdown list. The mask and raycast tests ask the hit-testing functions about screen
 * points instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fern::test {
namespace {

class WidgetTest : public UiTest {
protected:
    // The base set-up has to run first, because it creates the engine and registers the UI types
    // that the canvas relies on.
    void SetUp() override {
        UiTest::SetUp();
        canvas = overlayCanvas();
    }
    // Position and press position are the same point, so the event describes a pointer that has
    // not moved since it went down. A test that needs another place builds a new event, as the
    // slider drag does.
    PointerEventData pointerAt(Vector2 screen, PointerButton button = PointerButton::Left) {
        PointerEventData e;
        e.pointerId = 0;
        e.button = button;
        e.position = screen;
        e.pressPosition = screen;
        return e;
    }
    Canvas* canvas = nullptr;
};

// Two listeners on one button show that removing the first by its id leaves the second connected.
TEST_F(WidgetTest, ButtonClicksReachTheListenersUntilRemoved) {
    SceneObject* object = uiObject("Button", canvas->sceneObject());
    auto* button = object->addComponent<Button>();
    int a = 0, b = 0;
    int idA = button->onClick().addListener([&] { ++a; });
    button->onClick().addListener([&] { ++b; });
    // Objects from uiObject sit at the centre of their parent by default, so (500, 250) is the
    // middle of the button.
    PointerEventData click = pointerAt({500, 250});
    button->onPointerClick(click);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    PointerEventData right = pointerAt({500, 250}, PointerButton::Right);
    button->onPointerClick(right);
    EXPECT_EQ(a, 1) << "only the left button clicks";

    EXPECT_TRUE(button->onClick().removeListener(idA));
    button->onPointerClick(click);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    // The two clicks are blocked for different reasons. The first meets an active button that is
    // not interactable, the second an interactable button on an inactive object, so each condition
    // must be enough alone.
    button->setInteractable(false);
    button->onPointerClick(click);
    object->setActive(false);
    button->setInteractable(true);
    button->onPointerClick(click);
    EXPECT_EQ(b, 2) << "neither a disabled nor an inactive button clicks";
}

// The fade has to run on unscaled time, or buttons would freeze in their old colour while the game
// is paused.
TEST_F(WidgetTest, ButtonTintsItsTargetGraphicOnUnscaledTime) {
    SceneObject* object = uiObject("Button", canvas->sceneObject());
    auto* image = object->addComponent<Image>();
    auto* button = object->addComponent<Button>();
    button->setTargetGraphic(image);
    ColorBlock colors;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.fadeDuration = 0.2f;
    button->setColors(colors);
    // With a time scale of 0, scaled time stands still, so any colour change seen below must come
    // from unscaled time.
    engine->time().setTimeScale(0);

    PointerEventData down = pointerAt({500, 250});
    button->onPointerDown(down);
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
    engine->step(0.1);
    // Half of the 0.2 s fade has passed, so red is halfway from 1 to 0.5, which is 0.75. The next
    // 0.1 s completes it.
    EXPECT_NEAR(image->canvasRendererColor().r, 0.75f, 1e-4f);
    engine->step(0.1);
    EXPECT_NEAR(image->canvasRendererColor().r, 0.5f, 1e-4f);
    button->onPointerUp(down);
    EXPECT_EQ(button->currentState(), Selectable::State::Normal);
    button->setInteractable(false);
    // One second is far longer than the 0.2 s fade, so the disabled colour has fully arrived when
    // alpha is read.
    engine->step(1);
    EXPECT_NEAR(image->canvasRendererColor().a, colors.disabledColor.a, 1e-4f);
}

// Events are recorded as the toggle's name plus + or -, which makes the order across the three
// toggles visible in one list.
TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    auto* group = canvas->sceneObject()->addComponent<ToggleGroup>();
    std::vector<std::string> events;
    std::vector<Toggle*> toggles;
    for (const char* name : {"A", "B", "C"}) {
        auto* t = uiObject(name, canvas->sceneObject())->addComponent<Toggle>();
        t->onValueChanged().addListener(
            [&events, name](bool on) { events.push_back(name + std::string(on ? "+" : "-")); });
        t->setGroup(group);
        toggles.push_back(t);
    }
    PointerEventData click = pointerAt({500, 250});
    toggles[0]->onPointerClick(click);
    toggles[1]->onPointerClick(click);
    // Clicking B switches A off before B reports itself on, so a listener to B can count on A
    // being off already.
    EXPECT_EQ(events, (std::vector<std::string>{"A+", "A-", "B+"}));
    EXPECT_EQ(group->activeToggles(), (std::vector<Toggle*>{toggles[1]}));

    toggles[1]->onPointerClick(click);
    EXPECT_TRUE(toggles[1]->isOn()) << "the one that is on stays on unless switching off is allowed";
    // The same click that had no effect a moment ago now switches B off and leaves the group with
    // no active toggle.
    group->setAllowSwitchOff(true);
    toggles[1]->onPointerClick(click);
    EXPECT_FALSE(group->anyTogglesOn());

    // Without a group a toggle just flips; its check mark follows.
    auto* lone = uiObject("Lone", canvas->sceneObject())->addComponent<Toggle>();
    auto* check = uiObject("Check", lone->sceneObject())->addComponent<Image>();
    lone->setGraphic(check);
    // The alpha is already 0 on assignment: setGraphic brings the check mark in line with the
    // toggle, which is still off, without waiting for a change.
    EXPECT_FLOAT_EQ(check->canvasRendererColor().a, 0.0f);
    lone->setIsOn(true);
    EXPECT_FLOAT_EQ(check->canvasRendererColor().a, 1.0f);
    lone->setIsOnWithoutNotify(false);
    EXPECT_FALSE(lone->isOn());
}

// The expected list of values checks clamping, rounding and the absence of repeated events
// together.
TEST_F(WidgetTest, SliderClampsRoundsAndFollowsThePointer) {
    SceneObject* object = uiObject("Slider", canvas->sceneObject(), {200, 20});
    auto* slider = object->addComponent<Slider>();
    SceneObject* fill = uiObject("Fill", object, {0, 0});
    slider->setFillRect(fill->rectTransform());
    std::vector<float> values;
    int id = slider->onValueChanged().addListener([&](float v) { values.push_back(v); });

    slider->setMaxValue(10);
    slider->setWholeNumbers(true);
    // Rounding gives 4 for 3.6, and 25 is cut to the maximum of 10. Lowering the maximum to 8 then
    // pulls the value down and raises an event too, so the list reads 4, 10, 8.
    slider->setValue(3.6f);
    slider->setValue(4.2f);  // rounds to 4 again: no event
    slider->setValue(25);
    slider->setMaxValue(8);  // the value follows the range
    EXPECT_EQ(values, (std::vector<float>{4, 10, 8}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);

    // The slider spans x 400..600 on the 1000 x 500 overlay; a press at 450 is a quarter of the way.
    slider->setWholeNumbers(false);
    slider->setMaxValue(10);
    PointerEventData press = pointerAt({450, 250});
    slider->onPointerDown(press);
    // The press lies 50 units into a width of 200, so the normalized value is 0.25 and the value
    // is 0.25 * 10 = 2.5. The fill's right anchor follows the same fraction.
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    EXPECT_FLOAT_EQ(fill->rectTransform()->anchorMax().x, 0.25f);
    // Reversing the direction makes x 600 the low end. A pointer at 700 lies beyond it and is
    // clamped to 0, where the fill has shrunk to the right edge with its left anchor at 1.
    slider->setDirection(Slider::Direction::RightToLeft);
    PointerEventData drag = pointerAt({700, 250});  // past the right end
    slider->onDrag(drag);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_FLOAT_EQ(fill->rectTransform()->anchorMin().x, 1.0f);

    slider->onValueChanged().removeListener(id);
    // Comparing sizes shows that the listener is gone although the value does change to 5.
    size_t before = values.size();
    slider->setValue(5);
    EXPECT_EQ(values.size(), before);
}

// Covers the selected index, the caption and the life of the opened list, which is built from a
// small template made by hand.
TEST_F(WidgetTest, DropdownValueFollowsItsOptions) {
    SceneObject* object = uiObject("Dropdown", canvas->sceneObject());
    auto* dropdown = object->addComponent<Dropdown>();
    auto* caption = uiObject("Label", object)->addComponent<Text>();
    SceneObject* listTemplate = uiObject("Template", object);
    // The item carries the toggle that marks the choice and, on a child, the text that receives
    // the option's name. The copies in the opened list are checked for both.
    SceneObject* item = uiObject("Item", listTemplate);
    item->addComponent<Toggle>();
    uiObject("Item Label", item)->addComponent<Text>();
    listTemplate->setActive(false);
    dropdown->setCaptionText(caption);
    dropdown->setListTemplate(listTemplate);
    std::vector<int> values;
    dropdown->onValueChanged().addListener([&](int v) { values.push_back(v); });

    // An index of -1 stands for no selection, which is the state as long as there are no options.
    EXPECT_EQ(dropdown->value(), -1);
    // The first options select index 0 and fill the caption without an event: the list of values
    // checked later starts with 2.
    dropdown->addOptions({"Low", "Medium", "High"});
    EXPECT_EQ(caption->text(), "Low");
    // Index 7 is clamped to the last of three options, 2. Setting 2 again afterwards changes
    // nothing and raises no event.
    dropdown->setValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text(), "High");
    dropdown->setValue(2);

    // Opening builds one item per option from the template; the chosen one is on.
    PointerEventData click = pointerAt({500, 250});
    dropdown->onPointerClick(click);
    ASSERT_TRUE(dropdown->isExpanded());
    SceneObject* list = dropdown->list();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(listTemplate->activeSelf()) << "the template itself stays hidden";
    std::vector<Component*> toggles = list->getComponentsInChildren(Toggle::staticType());
    // Exactly three toggles means that no leftover copy of the item appears in the list beside the
    // options.
    ASSERT_EQ(toggles.size(), 3u);
    auto* medium = static_cast<Toggle*>(toggles[1]);
    EXPECT_EQ(medium->sceneObject()->getComponentInChildren<Text>()->text(), "Medium");
    EXPECT_FALSE(medium->isOn());
    EXPECT_TRUE(static_cast<Toggle*>(toggles[2])->isOn());
    // Each item one item's height below the one before.
    const float itemHeight = item->rectTransform()->rect().height;
    ASSERT_GT(itemHeight, 0.0f);
    // Offsets run downwards from the first item: with the 100 unit items made here they are 0,
    // -100 and -200.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(toggles[i]->sceneObject()->rectTransform()->anchoredPosition().y,
                        -itemHeight * static_cast<float>(i));

    // Clicking an item chooses it and closes the list at the end of the frame.
    medium->onPointerClick(click);
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(caption->text(), "Medium");
    // The list is destroyed during the next step, so the raw pointer must not be used after it.
    // The Ref turns false once its object is gone.
    Ref<SceneObject> closed(list);
    engine->step(0.02);
    EXPECT_FALSE(closed);
    // The 2 comes from the clamped setValue(7) and the 1 from the click on the item.
    EXPECT_EQ(values, (std::vector<int>{2, 1}));

    dropdown->clearOptions();
    EXPECT_EQ(dropdown->value(), -1);
    EXPECT_EQ(caption->text(), "");
}

// Follows one editing session from gaining the focus to ending it, then checks how text set from
// code is cleaned.
TEST_F(WidgetTest, InputFieldEditsWithinItsLimitAndEndsEditing) {
    SceneObject* object = uiObject("Input", canvas->sceneObject());
    auto* field = object->addComponent<InputField>();
    auto* shown = uiObject("Text", object)->addComponent<Text>();
    auto* placeholder = uiObject("Placeholder", object)->addComponent<Text>();
    field->setTextComponent(shown);
    field->setPlaceholder(placeholder);
    field->setCharacterLimit(3);
    std::vector<std::string> changes, ends;
    field->onValueChanged().addListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit().addListener([&](const std::string& t) { ends.push_back(t); });

    field->insertText("x");
    EXPECT_EQ(field->text(), "") << "typing needs the focus";
    PointerEventData click = pointerAt({500, 250});
    field->onPointerClick(click);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(placeholder->enabled());
    field->insertText("h\xc3\xa9llo");  // "héllo": the limit counts characters, not bytes
    // The accented letter takes two bytes in UTF-8, so three characters are four bytes here.
    // Cutting after three bytes would have lost the l.
    EXPECT_EQ(field->text(), "h\xc3\xa9l");
    EXPECT_EQ(shown->text(), "h\xc3\xa9l");
    EXPECT_FALSE(placeholder->enabled());
    // Each backspace removes a whole character: first the l, then both bytes of the accented
    // letter. Removing a single byte would leave broken UTF-8.
    field->backspace();
    field->backspace();
    field->deactivate();
    // The second call finds the field no longer being edited, so the end event is raised just
    // once.
    field->deactivate();
    EXPECT_EQ(changes, (std::vector<std::string>{"h\xc3\xa9l", "h\xc3\xa9", "h"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"h"}));

    field->setText(std::string("\xff\xfe", 2));  // malformed bytes are replaced, never stored
    EXPECT_EQ(field->text().find('\xff'), std::string::npos);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
    EXPECT_EQ(field->text().substr(0, 3), "\xef\xbf\xbd");
}

// The mask covers x 450..550 and y 200..300, while the inner graphic reaches over x 300..700 and y
// 50..450. Points in the inner graphic can therefore lie inside or outside the mask.
TEST_F(WidgetTest, MaskClipsPointerHitsToItsRect) {
    SceneObject* maskObject = uiObject("Mask", canvas->sceneObject(), {100, 100});
    maskObject->addComponent<Image>();
    auto* mask = maskObject->addComponent<Mask>();
    auto* inner = uiObject("Inner", maskObject, {400, 400})->addComponent<Image>();
    EXPECT_TRUE(mask->maskEnabled());
    EXPECT_TRUE(mask->isRaycastLocationValid({520, 270}, nullptr));
    EXPECT_FALSE(Mask::clipsAway(*inner, {520, 270}, nullptr));
    EXPECT_TRUE(Mask::clipsAway(*inner, {600, 250}, nullptr)) << "inside the graphic, outside the mask";
    // A disabled mask must stop clipping, so the point that was cut off a moment ago counts again.
    mask->setEnabled(false);
    EXPECT_FALSE(Mask::clipsAway(*inner, {600, 250}, nullptr));
}

// Results are listed from the topmost graphic down, so the order of each expected vector matters
// as much as its content.
TEST_F(WidgetTest, RaycastFindsTheTopmostGraphicsUnderThePoint) {
    // Back spans x 400..600, Front 500..600, Dialog 350..450 (all y 150..350 or 200..300).
    // Two overlapping panels on the first canvas, a popup canvas drawn later over the left one.
    auto* back = uiObject("Back", canvas->sceneObject(), {200, 200})->addComponent<Image>();
    auto* front = uiObject("Front", canvas->sceneObject(), {100, 100}, {50, 0})->addComponent<Image>();
    auto* label = uiObject("Label", front->sceneObject(), {100, 100})->addComponent<Text>();
    // The label covers the front panel exactly and would be found above it, so its absence from
    // the results shows that the flag is respected.
    label->setRaycastTarget(false);
    Canvas* popupCanvas = overlayCanvas("Popup");
    popupCanvas->setSortingOrder(10);
    auto* popup =
        uiObject("Dialog", popupCanvas->sceneObject(), {100, 100}, {-100, 0})->addComponent<Image>();

    // Both panels cover x 550. Front is the later sibling, is drawn over Back and so comes first.
    EXPECT_EQ(GraphicRaycaster::raycast({550, 250}), (std::vector<Graphic*>{front, back}));
    // At x 420 the popup overlaps Back and wins through its canvas's sorting order. At x 360 only
    // the popup remains, as Back starts at 400.
    EXPECT_EQ(GraphicRaycaster::raycast({420, 250}), (std::vector<Graphic*>{popup, back}));
    EXPECT_EQ(GraphicRaycaster::raycast({360, 250}), (std::vector<Graphic*>{popup}));
    EXPECT_TRUE(GraphicRaycaster::raycast({100, 100}).empty());
    front->sceneObject()->setActive(false);
    EXPECT_EQ(GraphicRaycaster::raycast({550, 250}), (std::vector<Graphic*>{back}));
}

}  // namespace
}  // namespace fern::test
