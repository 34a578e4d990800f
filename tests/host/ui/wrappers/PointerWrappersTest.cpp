/*
 * Exercises the press effect, the drag listener and the mask-aware image, partly with simulated
 * input on a canvas and partly by calling the handlers directly. Script functions write to a log
 * through record, and calls() gives the whole log so far, entries joined by '|' and arguments by
 * commas, so one string comparison checks order, count and arguments. The image tests compare the
 * material an image is given with the one it draws with as the masks above it are switched on and
 * off.
 */
#include <memory>
#include <string>

#include "WrapperTestSupport.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Template.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventData.h"
#include "host/ui/ButtonEffectFunction.h"
#include "host/ui/DragEventListener.h"
#include "host/ui/UIBaseItem.h"
#include "host/ui/UICustemImage.h"

namespace fern::host::test {
namespace {

using Game::DragEventListener;

using PointerWrappersTest = WrapperTest;

// Only the position is filled in, which is enough here: the callbacks under test read nothing but
// p.x and p.y.
PointerEventData at(float x, float y) {
    PointerEventData e;
    e.position = {x, y};
    return e;
}

TEST_F(PointerWrappersTest, PressEffectGreysOnPressAndRestoresOnRelease) {
    std::string error;
    auto tmpl = Template::parse(R"({"format": 1, "objects": [
        {"name": "Buy", "components": [
            {"type": "RectTransform", "localScale": [2, 2, 1]},
            {"type": "Image"},
            {"type": "Game.UIBaseItem"},
            {"type": "ButtonEffectFunction", "GreyObjects": [{"ref": "Label"}, null],
             "greyColor": [0.5, 0.5, 0.5, 1]}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                      {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})",
                                "buy", "buy.template.json", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject* buy = instantiate(*tmpl, canvasObject()->transform(), &error);
    ASSERT_NE(buy, nullptr) << error;
    auto* effect = buy->getComponent<ButtonEffectFunction>();
    ASSERT_NE(effect, nullptr);
    // The template sets none of these three, so they must have been filled in while the object was
    // created: two from components on the same object, the scale from the RectTransform's loaded
    // value.
    EXPECT_EQ(effect->selfItem.get(), buy->getComponent<Graphic>());
    EXPECT_EQ(effect->ub.get(), buy->getComponent<Game::UIBaseItem>());
    EXPECT_EQ(effect->originScale, Vector3(2, 2, 1));
    // The null in the template keeps its slot, so the count is two and the press below has to get
    // past an empty reference.
    ASSERT_EQ(effect->GreyObjects.size(), 2u);

    Graphic* own = buy->getComponent<Graphic>();
    Graphic* label = buy->transform()->find("Label")->sceneObject()->getComponent<Graphic>();
    Graphic* price = buy->transform()->find("Price")->sceneObject()->getComponent<Graphic>();
    // A press on the label reaches the effect on its parent.
    press({530, 260});
    Color grey{0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(own->color(), grey);
    EXPECT_EQ(label->color(), grey);
    EXPECT_EQ(price->color(), Color::white()) << "only the listed graphics";

    release({530, 260});
    EXPECT_EQ(own->color(), grey) << "the colours come back once the button has scaled back";
    step();
    EXPECT_EQ(own->color(), Color::white());
    EXPECT_EQ(label->color(), Color::white());
}

TEST_F(PointerWrappersTest, PressEffectDefaultsToTheDesignersGreyAndToleratesALostGraphic) {
    SceneObject* button = uiObject("Button", canvasObject());
    auto* image = button->addComponent<Image>();
    auto* extra = uiObject("Extra")->addComponent<Image>();
    auto* effect = button->addComponent<ButtonEffectFunction>();
    effect->GreyObjects = {Ref<Graphic>(extra)};
    EXPECT_EQ(effect->greyColor, Color(0.78481f, 0.78481f, 0.78481f, 1.0f));
    EXPECT_EQ(effect->normalColor, Color::white());

    // This leaves a dead reference in GreyObjects. Press and release must pass over it and still
    // colour the button's own image.
    engine->world().destroyImmediate(extra->sceneObject());
    press(kScreenCentre);
    EXPECT_EQ(image->color(), effect->greyColor);
    release(kScreenCentre);
    // No step() is needed here: the object has no UIBaseItem, so the colours return within the
    // release itself. The tests that add one have to step first.
    EXPECT_EQ(image->color(), Color::white());
}

TEST_F(PointerWrappersTest, PressEffectOnAButtonLeavesTheClickToTheButton) {
    // The effect sits before the button: the engine hands press and release to the first component that
    // takes them, and the click to the one that takes clicks.
    SceneObject* object = uiObject("Ok", canvasObject());
    auto* image = object->addComponent<Image>();
    object->addComponent<Game::UIBaseItem>();
    auto* effect = object->addComponent<ButtonEffectFunction>();
    auto* button = object->addComponent<Button>();
    int clicks = 0;
    button->onClick().addListener([&] { ++clicks; });

    press(kScreenCentre);
    EXPECT_EQ(image->color(), effect->greyColor);
    // A press alone is no click; the count rises only after the release.
    EXPECT_EQ(clicks, 0);
    release(kScreenCentre);
    step();  // the scale back, then the colours
    EXPECT_EQ(image->color(), Color::white());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerWrappersTest, DragListenerForwardsEveryEventWithThePointerPosition) {
    auto* drag = uiObject("Map")->addComponent<DragEventListener>();
    // This holds before a callback is set, so the listener takes drags whether or not a script
    // listens to them.
    EXPECT_TRUE(drag->handlesDrag());
    drag->SetBeginDragCallback(function("function(p) record('begin', p.x, p.y) end"));
    drag->SetOnDragCallback(function("function(p) record('drag', p.x, p.y) end"));
    drag->SetEndDragCallback(function("function(p) record('end', p.x, p.y) end"));
    drag->SetPointerDownCallback(function("function(p) record('down', p.x, p.y) end"));
    drag->SetPointerUpCallback(function("function(p) record('up', p.x, p.y) end"));

    // The handlers are called by hand, so the log shows the order of these calls. In a drag
    // through the event system the up entry comes before the end entry, so callbacks must not rely
    // on the order used here.
    PointerEventData e = at(10, 20);
    drag->onPointerDown(e);
    drag->onBeginDrag(e);
    // The changed position shows that later events carry their own point. 15.5 also checks that
    // fractions reach the script, while the whole value 22 is logged without a decimal part.
    e = at(15.5f, 22);
    drag->onDrag(e);
    drag->onEndDrag(e);
    drag->onPointerUp(e);
    EXPECT_EQ(calls(), "down,10,20|begin,10,20|drag,15.5,22|end,15.5,22|up,15.5,22");
}

TEST_F(PointerWrappersTest, DragListenerReleasesReplacedAndClearedFunctions) {
    auto* drag = uiObject("Map")->addComponent<DragEventListener>();
    // The test keeps its own references to the functions. When isAlive() turns false anyway, the
    // listener has released the function itself and not merely dropped its copy of the reference.
    lua::LuaFunctionRef slots[5];
    for (int i = 0; i < 5; ++i)
        slots[i] = function("function() record('slot" + std::to_string(i) + "') end");
    drag->SetBeginDragCallback(slots[0]);
    drag->SetOnDragCallback(slots[1]);
    drag->SetEndDragCallback(slots[2]);
    drag->SetPointerDownCallback(slots[3]);
    drag->SetPointerUpCallback(slots[4]);

    lua::LuaFunctionRef replacement = function("function() record('replacement') end");
    drag->SetOnDragCallback(replacement);
    EXPECT_FALSE(slots[1].isAlive());
    drag->ClearPointerUpCallback();
    EXPECT_FALSE(slots[4].isAlive());
    PointerEventData e = at(0, 0);
    // The up callback is cleared, so this call logs nothing, and the drag logs only the function
    // that took the place of slots[1].
    drag->onPointerUp(e);
    drag->onDrag(e);
    EXPECT_EQ(calls(), "replacement");

    drag->ClearAll();
    // These four are what is still bound: slots[1] went when it was replaced and slots[4] when it
    // was cleared.
    for (const auto& f : {slots[0], replacement, slots[2], slots[3]})
        EXPECT_FALSE(f.isAlive());
    drag->onBeginDrag(e);
    drag->onDrag(e);
    drag->onEndDrag(e);
    drag->onPointerDown(e);
    // The log has not grown, so the four events after ClearAll() found nothing to call.
    EXPECT_EQ(calls(), "replacement");
}

TEST_F(PointerWrappersTest, DragListenerCallsDirectlyWithoutThrottleOrGuard) {
    auto* drag = uiObject("Map")->addComponent<DragEventListener>();
    // The listener becomes a script global so that a callback can rebind it from inside its own
    // call.
    lua::Stack<DragEventListener*>::push(L, drag);
    lua_setglobal(L, "drag");
    // A function that replaces itself while it runs: it finishes, and the new one takes the next event.
    drag->SetOnDragCallback(function(R"(function(p)
        record('old', p.x)
        drag:SetOnDragCallback(function(q) record('new', q.x) end)
        record('old done')
    end)"));
    PointerEventData e = at(1, 0);
    // Three drags without a step() between them. The first runs the old function to its end, even
    // though it has just been replaced, and the other two both reach the new one, so no event is
    // dropped for following too closely.
    drag->onDrag(e);
    drag->onDrag(e);
    drag->onDrag(e);
    EXPECT_EQ(calls(), "old,1|old done|new,1|new,1");

    // A script error is not swallowed: it leaves onPointerDown as a LuaError, and the caller has
    // to deal with it.
    drag->SetPointerDownCallback(function("function() error('broken handler') end"));
    EXPECT_THROW(drag->onPointerDown(e), lua::LuaError);
}

// Provides a shader whose _Stencil property starts at 0 and one material using it. The fixture
// owns the material and images receive a plain pointer, so it must stay alive for as long as an
// image may draw with it.
class MaskedImageTest : public WrapperTest {
protected:
    void SetUp() override {
        // This has to come first, as render is used straight afterwards.
        WrapperTest::SetUp();
        shader = render->shaders().add("UI/Test", {{"_Stencil", 0}});
        material = std::make_unique<Material>(shader, "Card");
    }
    Shader* shader = nullptr;
    std::unique_ptr<Material> material;
};

TEST_F(MaskedImageTest, CustemImageDrawsWithTheMaskingStepOnly) {
    SceneObject* outer = uiObject("Outer");
    outer->addComponent<Image>();
    outer->addComponent<Mask>();
    SceneObject* inner = uiObject("Inner", outer);
    inner->addComponent<Image>();
    auto* innerMask = inner->addComponent<Mask>();
    auto* image = uiObject("Picture", inner)->addComponent<UICustemImage>();

    image->setMaterial(material.get());
    // The stencil value has one bit for each enabled mask above the image: two masks give (1 << 2)
    // - 1 = 3. The values go into a separate material, because writing them into the shared one
    // would change whatever else draws with it.
    Material* drawn = image->materialForRendering();
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn, material.get());
    EXPECT_EQ(drawn->shader(), shader);
    EXPECT_EQ(drawn->getInt("_Stencil"), 3) << "below two masks";
    EXPECT_EQ(drawn->getInt("_StencilReadMask"), 3);
    EXPECT_EQ(drawn->getInt("_StencilComp"), 3);
    EXPECT_EQ(material->getInt("_Stencil"), 0) << "the image's own material is left alone";

    // With the inner mask off one level is left, so the value falls to (1 << 1) - 1 = 1. The
    // result follows the masks' enabled state without the material being set again.
    innerMask->setEnabled(false);
    EXPECT_EQ(image->materialForRendering()->getInt("_Stencil"), 1);
    outer->getComponent<Mask>()->setEnabled(false);
    EXPECT_EQ(image->materialForRendering(), material.get()) << "no mask: the material itself";
    image->setMaterial(nullptr);
    innerMask->setEnabled(true);
    EXPECT_EQ(image->materialForRendering(), nullptr) << "the canvas's default material masks by itself";

    // A mask's own graphic is not masked by the step (its mask writes the stencil).
    auto* maskGraphic = inner->getComponent<Image>();
    maskGraphic->setMaterial(material.get());
    // Both masks are on again here, so the unchanged material below is not for want of an enabled
    // mask above the graphic.
    outer->getComponent<Mask>()->setEnabled(true);
    EXPECT_EQ(maskGraphic->materialForRendering(), material.get());
}

TEST_F(MaskedImageTest, CustemImageLoadsWithTheImageFields) {
    std::string error;
    auto tmpl = Template::parse(R"({"format": 1, "objects": [
        {"name": "Icon", "components": [{"type": "RectTransform"},
                                        {"type": "UICustemImage", "color": [1, 0, 0, 1], "fillAmount": 0.25}]}]})",
                                "icon", "icon.template.json", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject* icon = instantiate(*tmpl, nullptr, &error);
    ASSERT_NE(icon, nullptr) << error;
    auto* image = icon->getComponent<UICustemImage>();
    ASSERT_NE(image, nullptr);
    // Both values come from the UICustemImage entry itself, so this checks that the derived type
    // still reads the fields of a plain image.
    EXPECT_EQ(image->color(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
}

}  // namespace
}  // namespace fern::host::test
