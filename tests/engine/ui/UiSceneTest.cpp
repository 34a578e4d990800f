/*
 * Builds widget trees from JSON templates and checks the components that come out, then the
 * messages for fields that cannot be read. The text is parsed into a template first and the
 * template is instantiated second; both stages report through the same error string. References
 * between widgets are written as paths in the JSON and become pointers in the created objects, and
 * cloning has to point them at the clone's own children.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Template.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fern::test {
namespace {

class UiSceneTest : public UiTest {
protected:
    // Returns null when either stage fails, with the reason in the error string. A later call
    // replaces the stored template, so one test can build several in turn.
    SceneObject* build(const std::string& json, std::string& error) {
        tmpl = Template::parse(json, "panel", "panel.template.json", error);
        if (!tmpl) return nullptr;
        return instantiate(*tmpl, nullptr, &error);
    }
    // Held by the fixture so that the template outlives the call that instantiates it.
    std::unique_ptr<Template> tmpl;
};

TEST_F(UiSceneTest, TemplatesCreateWidgetsWithTheirFields) {
    std::string error;
    // A reference path starts at the object that holds the component: "Fill" is a child of Volume,
    // and ".." leads from Mute to the canvas object with the toggle group. Fill is referred to
    // before it appears in the text, so references cannot be resolved while reading top to bottom.
    SceneObject* root = build(R"({"format": 1, "objects": [
        {"name": "Canvas", "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "sortingOrder": 4, "renderMode": "ScreenSpaceOverlay"},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [500, 250]},
            {"type": "ToggleGroup", "allowSwitchOff": true}],
         "children": [
            {"name": "Volume", "components": [
                {"type": "RectTransform", "sizeDelta": [200, 20]},
                {"type": "Slider", "maxValue": 10, "value": 12, "wholeNumbers": true, "direction": "RightToLeft",
                 "fillRect": {"ref": "Fill"}}],
             "children": [{"name": "Fill", "components": [{"type": "RectTransform"},
                                                          {"type": "Image", "color": [1, 0, 0, 1],
                                                           "fillAmount": 0.5, "imageType": "Filled"}]}]},
            {"name": "Mute", "components": [
                {"type": "RectTransform"},
                {"type": "Toggle", "isOn": true, "group": {"ref": ".."}, "interactable": false}]},
            {"name": "Title", "components": [
                {"type": "RectTransform"},
                {"type": "Text", "text": "Options", "fontSize": 32, "alignment": 4}]}]}]})",
                              error);
    // Stops here with the loader's message, since everything below dereferences the root.
    ASSERT_NE(root, nullptr) << error;
    auto* canvas = root->getComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 4);
    // Both ratios are 2, so the result does not depend on how width and height are weighted.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f) << "1000 x 500 over 500 x 250";

    auto* slider = root->transform()->find("Volume")->sceneObject()->getComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    // The template asks for 12, and the maximum of 10 limits it just as it would for a value set
    // from code.
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    EXPECT_EQ(slider->direction(), Slider::Direction::RightToLeft);
    // The reference gives the transform of the named object, so it can be compared directly with
    // what the path lookup returns.
    EXPECT_EQ(slider->fillRect(), root->transform()->find("Volume/Fill"));
    auto* fill = root->transform()->find("Volume/Fill")->sceneObject()->getComponent<Image>();
    EXPECT_EQ(fill->imageType(), Image::Type::Filled);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    EXPECT_EQ(fill->color(), Color(1, 0, 0, 1));

    auto* toggle = root->transform()->find("Mute")->sceneObject()->getComponent<Toggle>();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FALSE(toggle->interactable());
    EXPECT_EQ(toggle->group(), root->getComponent<ToggleGroup>());
    // The toggle has joined its group and counts as active there; being non-interactable does not
    // keep it from being on.
    EXPECT_EQ(root->getComponent<ToggleGroup>()->activeToggles().size(), 1u);

    auto* title = root->transform()->find("Title")->sceneObject()->getComponent<Text>();
    EXPECT_EQ(title->text(), "Options");
    EXPECT_EQ(title->fontSize(), 32);
    // The template gives the alignment as the number 4, while the slider's direction and the image
    // type are given by name: enum fields take both forms.
    EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);

    // Clones keep the widget state.
    SceneObject* copy = instantiate(*root);
    auto* copied = copy->transform()->find("Volume")->sceneObject()->getComponent<Slider>();
    EXPECT_FLOAT_EQ(copied->value(), 10.0f);
    // The clone's slider must point at the clone's own Fill. A plain copy of the pointer would
    // leave it driving the original's rectangle.
    EXPECT_EQ(copied->fillRect(), copy->transform()->find("Volume/Fill"));
}

TEST_F(UiSceneTest, BadWidgetFieldsNameTheField) {
    std::string error;
    // The JSON itself is well formed here, so the failure comes from the field: a name the
    // direction enum does not have.
    EXPECT_EQ(build(R"({"format": 1, "objects": [{"name": "S", "components": [
        {"type": "RectTransform"}, {"type": "Slider", "direction": "Sideways"}]}]})",
                    error),
              nullptr);
    // The message carries the field and the rejected value, which lets an author find the spot in
    // a large template.
    EXPECT_THAT(error, ::testing::HasSubstr("direction"));
    EXPECT_THAT(error, ::testing::HasSubstr("Sideways"));
    // The other kind of mistake, a string where a number is expected, also yields no object at all
    // instead of a canvas with a default order.
    EXPECT_EQ(build(R"({"format": 1, "objects": [{"name": "C", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": "top"}]}]})",
                    error),
              nullptr);
    EXPECT_THAT(error, ::testing::HasSubstr("sortingOrder"));
}

}  // namespace
}  // namespace fern::test
