/*
 * Checks the base wrapper for UI elements: its start and update cycle, its visibility, its tint
 * and its geometry. Alpha and colour are written to the tint of the graphics below the element,
 * while getAlpha reads the alpha of a graphic's own colour, so a value set with setAlpha does not
 * come back from getAlpha. Geometry goes through the RectTransform where there is one; a plain
 * object can still be scaled but not sized.
 */
#include <string>

#include "WrapperTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/ui/UIBaseItem.h"
#include "host/ui/UIColorItem.h"
#include "host/ui/UIImage.h"

namespace fern::host::test {
namespace {

using Game::UIBaseItem;

// Counts the overridable entries and checks m_update while its own per-frame work runs.
class CountingItem : public UIBaseItem {
public:
    FERN_OBJECT(CountingItem, UIBaseItem)

    void startItem() override { ++starts; }
    void reStartItem() override { ++restarts; }
    void updateItem() override {
        ++updates;
        // Once false this stays false, so a single update outside the flag fails the test
        // whichever frame it happened in.
        updatingSeen = updatingSeen && m_update;
    }

    int starts = 0;
    int restarts = 0;
    int updates = 0;
    bool updatingSeen = true;
};

class UIBaseItemTest : public WrapperTest {
protected:
    void TearDown() override {
        // The flag is static and outlives the item that was paused; left set, it would freeze the
        // items of later tests.
        UIBaseItem::m_pause = false;
        WrapperTest::TearDown();
    }
};

TEST_F(UIBaseItemTest, PerFrameWorkRunsInsideTheTickFlagAndThePauseFlagFreezesIt) {
    auto* item = uiObject("Item")->addComponent<CountingItem>();
    // The first step both starts and updates the item, so two steps make one start and two
    // updates.
    step();
    step();
    EXPECT_EQ(item->starts, 1);
    EXPECT_EQ(item->updates, 2);
    EXPECT_TRUE(item->updatingSeen);
    EXPECT_FALSE(item->m_update);
    EXPECT_TRUE(item->m_started);

    UIBaseItem::m_pause = true;
    step();
    EXPECT_EQ(item->updates, 2);
    UIBaseItem::m_pause = false;
    step();
    EXPECT_EQ(item->updates, 3);

    // The engine has already started the item, as m_started showed above, so this call goes to
    // reStartItem and leaves the start count alone.
    item->start();
    EXPECT_EQ(item->restarts, 1) << "a second start is a restart";
    EXPECT_EQ(item->starts, 1);
}

TEST_F(UIBaseItemTest, VisibilityIsTheElementsOwnActiveFlag) {
    SceneObject* parent = uiObject("Parent");
    auto* item = uiObject("Item", parent)->addComponent<UIBaseItem>();
    EXPECT_TRUE(item->isVisible());
    parent->setActive(false);
    EXPECT_TRUE(item->isVisible()) << "a hidden parent does not change the element's own flag";
    item->setVisible(false);
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(item->sceneObject()->activeSelf());
    item->setVisible(true);
    EXPECT_TRUE(item->sceneObject()->activeSelf());
}

TEST_F(UIBaseItemTest, AlphaAndColourReachEveryGraphicUnderTheElement) {
    SceneObject* root = uiObject("Card");
    auto* background = root->addComponent<Image>();
    auto* title = uiObject("Title", root)->addComponent<Text>();
    auto* icon = uiObject("Icon", uiObject("Row", root))->addComponent<Image>();
    auto* item = root->addComponent<UIBaseItem>();
    // With game time stopped, the checks below also show that alpha takes effect at once and does
    // not wait for scaled time to pass.
    engine->time().setTimeScale(0.0f);

    EXPECT_FLOAT_EQ(item->getAlpha(), 1.0f);
    item->setAlpha(0.5f);
    for (Graphic* g :
         {static_cast<Graphic*>(background), static_cast<Graphic*>(title), static_cast<Graphic*>(icon)})
        EXPECT_FLOAT_EQ(g->canvasRendererColor().a, 0.5f) << g->sceneObject()->name();
    EXPECT_FLOAT_EQ(item->getAlpha(), 1.0f) << "the fade goes to the tint, the colour alpha stays";
    title->setAlpha(0.3f);
    background->setAlpha(0.8f);
    EXPECT_FLOAT_EQ(item->getAlpha(), 0.8f) << "the element's own graphic comes first";

    Color red{1, 0, 0, 0.25f};
    // The colour's alpha goes into the tint as well: 0.25 takes the place of the 0.5 set before.
    item->setColor(red);
    for (Graphic* g :
         {static_cast<Graphic*>(background), static_cast<Graphic*>(title), static_cast<Graphic*>(icon)})
        EXPECT_EQ(g->canvasRendererColor(), red) << g->sceneObject()->name();
    EXPECT_EQ(background->color().a, 0.8f) << "colour changes go to the tint, not the graphic's colour";

    // setColor works on the cached graphics; setAlpha looks them up anew.
    auto* badge = uiObject("Badge", root)->addComponent<Image>();
    item->setColor(Color::white());
    // The tint of an untouched graphic is white too, so it is the red call below that shows the
    // badge was passed over.
    EXPECT_EQ(badge->canvasRendererColor(), Color::white());
    item->setColor(red);
    EXPECT_EQ(badge->canvasRendererColor(), Color::white()) << "not in the cache yet";
    item->setAlpha(0.1f);
    EXPECT_FLOAT_EQ(badge->canvasRendererColor().a, 0.1f);
    // Rebuilds the cache, which then holds background, title, icon and badge. Call it after adding
    // graphics below an element, or setColor will miss them.
    item->InitGraphic(true);
    item->setColor(red);
    EXPECT_EQ(badge->canvasRendererColor(), red);
    EXPECT_EQ(item->m_graphics.size(), 4u);
}

TEST_F(UIBaseItemTest, AnElementWithoutGraphicsHasFullAlpha) {
    auto* item = uiObject("Empty")->addComponent<UIBaseItem>();
    item->setAlpha(0.3f);
    item->setColor(Color{0, 0, 0, 0});
    // With no graphic to read from, the result is 1, whatever alpha was set before.
    EXPECT_FLOAT_EQ(item->getAlpha(), 1.0f);
}

TEST_F(UIBaseItemTest, GeometryOfUIElementsAndPlainObjects) {
    SceneObject* parent = uiObject("Parent", nullptr, {200, 100});
    auto* item = uiObject("Item", parent, {0, 0})->addComponent<UIBaseItem>();
    RectTransform* rt = item->RT();
    ASSERT_NE(rt, nullptr);
    // Stretched anchors make the rect the parent's size plus the size delta. At first that is 200
    // x 100, so setWidth(50) stores the height 100. After setSize(10, 20) the rect is 210 x 120,
    // so setHeight(5) stores the width 210. Repeated calls can therefore change the axis they are
    // meant to keep.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});

    item->setPosition(12, -3);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(12, -3));
    item->setWidth(50);
    EXPECT_EQ(rt->sizeDelta(), Vector2(50, 100)) << "the height kept is the rect's, not the size delta's";
    item->setSize(10, 20);
    EXPECT_EQ(rt->sizeDelta(), Vector2(10, 20));
    item->setHeight(5);
    EXPECT_EQ(rt->sizeDelta(), Vector2(210, 5)) << "the width kept is the rect's (200 + 10) before the call";

    item->setScale(2, 2, 2);
    EXPECT_EQ(rt->localScale(), Vector3(2, 2, 0)) << "UI elements are flat";
    item->setScale(3, 4);
    EXPECT_EQ(rt->localScale(), Vector3(3, 4, 0));

    auto* plain = SceneObject::create("Plain")->addComponent<UIBaseItem>();
    EXPECT_EQ(plain->RT(), nullptr);
    EXPECT_EQ(plain->T(), plain->transform());
    // Outside the UI the z scale is used as given, and the call with two arguments sets it to 1; a
    // UI element gets 0 in both cases.
    plain->setScale(2, 2, 2);
    EXPECT_EQ(plain->T()->localScale(), Vector3(2, 2, 2));
    plain->setScale(2, 3);
    EXPECT_EQ(plain->T()->localScale(), Vector3(2, 3, 1));
    // Sizing an object without a RectTransform is not fatal: it only logs a warning naming the
    // object.
    plain->setSize(1, 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "UIBaseItem.setSize: 'Plain' is not a UI object"));
}

TEST_F(UIBaseItemTest, MarkerKindsBehaveAsTheBase) {
    SceneObject* object = uiObject("Kinds");
    Game::UIBaseItem* kinds[] = {object->addComponent<UIBaseItem>(), object->addComponent<Game::UIImage>(),
                                 object->addComponent<Game::UIColorItem>()};
    // All three kinds report the same type, so uiType() cannot be used to tell them apart.
    for (UIBaseItem* item : kinds)
        EXPECT_EQ(item->uiType(), Game::UIType::baseItem);
}

}  // namespace
}  // namespace fern::host::test
