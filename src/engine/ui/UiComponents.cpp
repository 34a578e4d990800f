/*
 * Tells the component registry which names scene data may use for the UI components and how each
 * name reaches the C++ object. registerUiComponents runs three groups in turn: canvases, graphics,
 * widgets. A name bound with field or enumField points at a data member, so writing it runs no
 * setter, while property goes through a getter and a setter. Enumerations are listed by name,
 * except for Image's fillMethod and Text's alignment and horizontalOverflow, which travel as
 * integers and are brought into range by the lambdas here.
 */
#include "engine/ui/UiComponents.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fern {

namespace {

// A reference field behind a raw-pointer getter and setter.
template <class C, class T>
auto refGetter(T* (C::*get)() const) {
    // The member pointer is captured by value because the lambda outlives this call. Each read
    // wraps the raw pointer in a new Ref<T>, so the registry deals in Refs while the component's
    // accessor keeps its plain signature.
    return [get](const C& c) { return Ref<T>((c.*get)()); };
}
// The write side of refGetter: the registry hands over a Ref<T> and the component's setter
// receives the plain pointer, so how the reference is held stays the component's choice.
template <class C, class T>
auto refSetter(void (C::*set)(T*)) {
    return [set](C& c, Ref<T> value) { (c.*set)(value.get()); };
}

void registerCanvas() {
    // All settings but scaleFactor are written straight to members. scaleFactor is read through
    // ownScaleFactor, whereas the script property of the same name reads Canvas::scaleFactor; both
    // write through setScaleFactor. Keep the two getters apart when editing either list.
    ComponentRegistry::add<Canvas>("Canvas")
        .enumField("renderMode", &Canvas::renderMode_,
                   {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                    {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                    {"WorldSpace", RenderMode::WorldSpace}})
        .field("worldCamera", &Canvas::worldCamera_)
        .field("planeDistance", &Canvas::planeDistance_)
        .field("sortingOrder", &Canvas::sortingOrder_)
        .field("overrideSorting", &Canvas::overrideSorting_)
        .property("scaleFactor", &Canvas::ownScaleFactor, &Canvas::setScaleFactor);
    // The two modes are bound to their members, so setting them here skips setUiScaleMode and
    // setScreenMatchMode, which the script bindings do call. The three numeric settings go through
    // their setters in both places.
    ComponentRegistry::add<CanvasScaler>("CanvasScaler")
        .enumField("uiScaleMode", &CanvasScaler::scaleMode_,
                   {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                    {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}})
        .property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::setScaleFactor)
        .property("referenceResolution", &CanvasScaler::referenceResolution,
                  &CanvasScaler::setReferenceResolution)
        .enumField("screenMatchMode", &CanvasScaler::matchMode_,
                   {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                    {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                    {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}})
        .property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
                  &CanvasScaler::setMatchWidthOrHeight);
}

// Colour, material and raycastTarget are listed once, under Graphic; the entries for Image,
// RawImage and Text name only what those types add.
void registerGraphics() {
    ComponentRegistry::add<Graphic>("Graphic")
        .property("color", &Graphic::color, &Graphic::setColor)
        .property("material", refGetter(&Graphic::material), refSetter(&Graphic::setMaterial))
        .property("raycastTarget", &Graphic::raycastTarget, &Graphic::setRaycastTarget);
    // The scene key is imageType, while scripts call the same setting type. fillMethod is an
    // integer here and is clamped to the five methods, 0 to 4: a stored 9 becomes 4 and a stored
    // -3 becomes 0, so the cast cannot produce a value outside that range.
    ComponentRegistry::add<Image>("Image")
        .property("sprite", refGetter(&Image::sprite), refSetter(&Image::setSprite))
        .enumField("imageType", &Image::type_,
                   {{"Simple", Image::Type::Simple},
                    {"Sliced", Image::Type::Sliced},
                    {"Tiled", Image::Type::Tiled},
                    {"Filled", Image::Type::Filled}})
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .property("fillMethod",
                  [](const Image& i) { return static_cast<int>(i.fillMethod()); },
                  [](Image& i, int method) { i.setFillMethod(static_cast<Image::FillMethod>(std::clamp(method, 0, 4))); })
        .property("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin)
        .property("fillClockwise", &Image::fillClockwise, &Image::setFillClockwise)
        .property("preserveAspect", &Image::preserveAspect, &Image::setPreserveAspect);
    ComponentRegistry::add<RawImage>("RawImage")
        .property("texture", refGetter(&RawImage::texture), refSetter(&RawImage::setTexture))
        .property("uvRect", &RawImage::uvRect, &RawImage::setUvRect);
    // Alignment is not clamped like Image's fillMethod: anything outside 0 to 8 falls back to 0. A
    // stored 8 stays 8, but 9 becomes 0 rather than the nearest valid anchor.
    ComponentRegistry::add<Text>("Text")
        .property("text", &Text::text, &Text::setText)
        .property("font", refGetter(&Text::font), refSetter(&Text::setFont))
        .property("fontSize", &Text::fontSize, &Text::setFontSize)
        .property("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing)
        .property(
            "alignment", [](const Text& t) { return static_cast<int>(t.alignment()); },
            [](Text& t, int a) { t.setAlignment(static_cast<TextAnchor>(a < 0 || a > 8 ? 0 : a)); })
        .property(
            "horizontalOverflow", [](const Text& t) { return static_cast<int>(t.horizontalOverflow()); },
            [](Text& t, int v) {
                // Only 1 selects Overflow; every other integer, negative ones included, means
                // Wrap, so no range check is needed before the setter.
                t.setHorizontalOverflow(v == 1 ? Text::HorizontalWrap::Overflow : Text::HorizontalWrap::Wrap);
            });
    ComponentRegistry::add<Mask>("Mask").field("showMaskGraphic", &Mask::showMaskGraphic_);
    // SkeletonGraphic brings its own registration function, so its scene fields are not listed in
    // this group; a new field for it belongs there.
    registerSkeletonGraphic();
}

// Apart from Button, these types bind data members only. Writing a widget's scene values therefore
// runs none of its setters, unlike the script properties of the same names.
void registerWidgets() {
    ComponentRegistry::add<Selectable>("Selectable")
        .field("interactable", &Selectable::interactable_)
        .field("targetGraphic", &Selectable::targetGraphic_)
        .enumField(
            "transition", &Selectable::transition_,
            {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
    // Button adds no fields of its own, but it still needs an entry for its name to be known to
    // the registry.
    ComponentRegistry::add<Button>("Button");
    ComponentRegistry::add<ToggleGroup>("ToggleGroup").field("allowSwitchOff", &ToggleGroup::allowSwitchOff_);
    // isOn goes directly into isOn_, so setting it here does not pass through Toggle::setIsOn as a
    // script assignment does.
    ComponentRegistry::add<Toggle>("Toggle")
        .field("isOn", &Toggle::isOn_)
        .field("group", &Toggle::group_)
        .field("graphic", &Toggle::graphic_);
    // The limits, wholeNumbers and value are stored exactly as given, because no setter sees them;
    // nothing in this list checks that value lies between minValue and maxValue.
    ComponentRegistry::add<Slider>("Slider")
        .field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("value", &Slider::value_)
        .enumField("direction", &Slider::direction_,
                   {{"LeftToRight", Slider::Direction::LeftToRight},
                    {"RightToLeft", Slider::Direction::RightToLeft},
                    {"BottomToTop", Slider::Direction::BottomToTop},
                    {"TopToBottom", Slider::Direction::TopToBottom}})
        .field("fillRect", &Slider::fillRect_)
        .field("handleRect", &Slider::handleRect_);
    ComponentRegistry::add<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content_)
        .field("viewport", &ScrollRect::viewport_)
        .field("horizontal", &ScrollRect::horizontal_)
        .field("vertical", &ScrollRect::vertical_)
        .enumField("movementType", &ScrollRect::movementType_,
                   {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                    {"Elastic", ScrollRect::MovementType::Elastic},
                    {"Clamped", ScrollRect::MovementType::Clamped}});
    // Options are bound to optionTexts_, whereas the script bindings read Dropdown::options(),
    // whose entries carry a text member. The key "template" can only be a string, since the word
    // is reserved in C++; hence the member's trailing underscore matters here.
    ComponentRegistry::add<Dropdown>("Dropdown")
        .field("options", &Dropdown::optionTexts_)
        .field("value", &Dropdown::value_)
        .field("captionText", &Dropdown::captionText_)
        .field("captionImage", &Dropdown::captionImage_)
        .field("template", &Dropdown::template_);
    ComponentRegistry::add<InputField>("InputField")
        .field("text", &InputField::text_)
        .field("characterLimit", &InputField::characterLimit_)
        .field("textComponent", &InputField::textComponent_)
        .field("placeholder", &InputField::placeholder_)
        .field("readOnly", &InputField::readOnly_);
}

}  // namespace

// The single entry point for all three groups; registerUiBindings calls it before it creates any
// script class.
void registerUiComponents() {
    registerCanvas();
    registerGraphics();
    registerWidgets();
}

}  // namespace fern
