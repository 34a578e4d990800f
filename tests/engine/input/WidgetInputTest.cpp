/*
 * Works Button, Toggle, InputField, Slider and ScrollRect through pointer input and checks their
 * states, values and clicks. The button case queues input on the event system and calls frame()
 * before looking, since the widgets react when the frame hands the input out; the other cases use
 * the fixture's tap, down, move and up. Objects are placed relative to the canvas centre, which is
 * (500, 250) on screen, and the coordinates in each case follow from that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace fern::test {
namespace {

// The engine's widgets driven by pointer input only, as a player works them.
class WidgetInputTest : public InputTest {};

TEST_F(WidgetInputTest, AButtonShowsItsStatesAndClicks) {
    SceneObject* object = uiObject("OK", canvas->sceneObject(), {200, 100});
    auto* image = object->addComponent<Image>();
    auto* button = object->addComponent<Button>();
    button->setTargetGraphic(image);
    int clicks = 0;
    button->onClick().addListener([&] { ++clicks; });

    events->pointerMove(kMousePointerId, {500, 250});
    frame();
    EXPECT_EQ(button->currentState(), Selectable::State::Highlighted);
    events->pointerDown(kMousePointerId, {500, 250});
    frame();
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
    // The pointer is still over the button when it is released, so the state goes back to
    // Highlighted and not to Normal.
    events->pointerUp(kMousePointerId, {500, 250});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentState(), Selectable::State::Highlighted);

    // The right button presses no button.
    events->pointerDown(kMousePointerId, {500, 250}, PointerButton::Right);
    // Press and release are queued before one frame, so both are handled in it, in order.
    events->pointerUp(kMousePointerId, {500, 250}, PointerButton::Right);
    frame();
    EXPECT_EQ(clicks, 1);
    // Outside the button, which covers x 400..600 and y 200..300.
    events->pointerMove(kMousePointerId, {900, 450});
    frame();
    EXPECT_EQ(button->currentState(), Selectable::State::Normal);
}

TEST_F(WidgetInputTest, ToggleAndInputFieldTakeClicks) {
    SceneObject* toggleObject = uiObject("Mute", canvas->sceneObject(), {100, 100}, {-200, 0});
    toggleObject->addComponent<Image>();
    auto* toggle = toggleObject->addComponent<Toggle>();
    SceneObject* fieldObject = uiObject("Name", canvas->sceneObject(), {100, 100}, {200, 0});
    fieldObject->addComponent<Image>();
    auto* field = fieldObject->addComponent<InputField>();

    // An offset of -200 from the centre puts the toggle at x 250..350; the field, at +200, covers
    // 650..750.
    tap({300, 250});
    EXPECT_TRUE(toggle->isOn());
    tap({300, 250});
    EXPECT_FALSE(toggle->isOn());
    tap({700, 250});
    EXPECT_TRUE(field->isFocused());
}

TEST_F(WidgetInputTest, ASliderFollowsThePressAndTheDrag) {
    // x 400..600 on screen.
    SceneObject* object = uiObject("Volume", canvas->sceneObject(), {200, 40});
    object->addComponent<Image>();
    auto* slider = object->addComponent<Slider>();
    slider->setMaxValue(10);
    // The press alone sets the value: (450 - 400) / 200 * 10 = 2.5.
    down({450, 250});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    move({455, 250});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f) << "under the drag threshold";
    // Past the threshold the value follows the pointer's position, not the distance dragged: (550
    // - 400) / 200 * 10 = 7.5.
    move({550, 260});
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    move({900, 260});  // off the slider, still dragging it
    // The position would give 25, which is clamped to the maximum of 10.
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    up({900, 260});
    // Normal and not Highlighted, because the release happened away from the slider.
    EXPECT_EQ(slider->currentState(), Selectable::State::Normal);
}

TEST_F(WidgetInputTest, AScrollViewScrollsUnderItsButtons) {
    // A 100 x 100 view (x 450..550, y 200..300) over a 100 x 300 content hung from its top, with a button
    // filling the content's top.
    SceneObject* view = uiObject("Scroll", canvas->sceneObject(), {100, 100});
    view->addComponent<Image>();
    auto* scroll = view->addComponent<ScrollRect>();
    SceneObject* contentObject = uiObject("Content", view, {100, 300});
    RectTransform* content = contentObject->rectTransform();
    // Anchors and pivot at the top centre make an anchored position of 0 line the content's top up
    // with the view's. The content then covers y 0..300, and a positive y moves it up.
    content->setAnchorMin({0.5f, 1});
    content->setAnchorMax({0.5f, 1});
    content->setPivot({0.5f, 1});
    content->setAnchoredPosition({0, 0});
    scroll->setContent(content);
    scroll->setHorizontal(false);
    // Clamped stops the content at its ends. It can rise by 300 - 100 = 200, so the 30 expected
    // below is well inside the range.
    scroll->setMovementType(ScrollRect::MovementType::Clamped);
    // The content's centre is at y 150, so an offset of 100 puts the item at y 200..300, exactly
    // filling the view.
    SceneObject* item = uiObject("Item", contentObject, {100, 100}, {0, 100});
    item->addComponent<Image>();
    auto* button = item->addComponent<Button>();
    int clicks = 0;
    button->onClick().addListener([&] { ++clicks; });

    tap({500, 250});
    EXPECT_EQ(clicks, 1) << "a tap on the item clicks it";

    down({500, 250});
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
    move({500, 270});
    move({500, 300});
    EXPECT_EQ(button->currentState(), Selectable::State::Highlighted) << "the drag took the pointer";
    up({500, 300});
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    // The drag began 20 pixels up (past the threshold) and went 30 more.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 30.0f);
}

}  // namespace
}  // namespace fern::test
