#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/ScrollRect.h"

namespace fern::test {
namespace {

// A 100 x 100 view in the middle of the 1000 x 500 overlay (x 450..550, y 200..300 on screen) over a
// 100 x 300 content hung from the view's top edge.
class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = overlayCanvas();
        SceneObject* view = uiObject("Scroll", canvas->sceneObject(), {100, 100});
        scroll = view->addComponent<ScrollRect>();
        SceneObject* contentObject = uiObject("Content", view, {100, 300});
        content = contentObject->rectTransform();
        content->setAnchorMin({0.5f, 1});
        content->setAnchorMax({0.5f, 1});
        content->setPivot({0.5f, 1});
        content->setAnchoredPosition({0, 0});
        scroll->setContent(content);
        scroll->setHorizontal(false);
        scroll->onValueChanged().addListener([this](Vector2 p) { changes.push_back(p); });
    }
    PointerEventData at(float x, float y) {
        PointerEventData e;
        e.position = {x, y};
        return e;
    }
    void drag(float fromY, float toY) {
        PointerEventData e = at(500, fromY);
        scroll->onBeginDrag(e);
        e = at(500, toY);
        scroll->onDrag(e);
        scroll->onEndDrag(e);
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> changes;
};

TEST_F(ScrollRectTest, NormalizedPositionMapsTheContentAcrossTheView) {
    Rect bounds = scroll->contentBounds();
    EXPECT_FLOAT_EQ(bounds.y, -250.0f);
    EXPECT_FLOAT_EQ(bounds.height, 300.0f);
    // The content's top is at the view's top: scrolled all the way up.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f) << "no room across";

    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200.0f);
    scroll->setVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 150.0f);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[1].y, 0.25f);
    scroll->setVerticalNormalizedPosition(0.25f);
    EXPECT_EQ(changes.size(), 2u) << "no move, no event";
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithinTheMovementType) {
    scroll->setMovementType(ScrollRect::MovementType::Clamped);
    drag(250, 300);  // up by 50
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    drag(250, 150);  // down by 100: clamped at the top
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);

    // Elastic: the drag may overshoot; the end of the drag puts it back.
    scroll->setMovementType(ScrollRect::MovementType::Elastic);
    PointerEventData e = at(500, 250);
    scroll->onBeginDrag(e);
    e = at(500, 200);
    scroll->onDrag(e);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -50.0f);
    scroll->onEndDrag(e);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);

    // Unrestricted keeps wherever it was dragged; a disabled axis does not move.
    scroll->setMovementType(ScrollRect::MovementType::Unrestricted);
    drag(250, 1000);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 750.0f);
    scroll->setVertical(false);
    drag(250, 300);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 750.0f);
}

TEST_F(ScrollRectTest, SettingTheContentPositionMovesItAndTellsTheListeners) {
    scroll->setContentPosition({0, 100});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100.0f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0].y, 0.5f);
    scroll->setContentPosition({0, 100});
    EXPECT_EQ(changes.size(), 1u) << "no move, no event";
    // Past the end too: only a drag brings the content back into range.
    scroll->setMovementType(ScrollRect::MovementType::Clamped);
    scroll->setContentPosition({0, 400});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400.0f);
    EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
}  // namespace fern::test
