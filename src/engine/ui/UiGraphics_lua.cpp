/*
 * Exposes the canvas, sprite, font, graphic and mask types to Lua. bindUiGraphics first publishes
 * the enums, then binds the classes, with Graphic ahead of the classes that name it as their base.
 * Script values go directly to the C++ getters and setters, except that enum setters first pass
 * through inRange and silently ignore numbers outside the enum. A property given only a getter
 * offers scripts no way to assign it. Some names and rules differ from the scene fields in
 * UiComponents.cpp, so a change to a setting usually has to be considered in both places.
 */
#include "engine/core/RectTransform.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/Camera.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"

namespace fern::lua {

namespace {

// Script enum names are flat, so nested C++ enums get a name that stands alone, such as
// CanvasScaleMode for CanvasScaler::ScaleMode. The setters further down use the last enumerator of
// each enum as their upper bound: an enumerator added behind it needs both a value here and a new
// bound there, or scripts can name it but not set it.
void bindUiEnums(lua_State* L) {
    Enum(L, "RenderMode")
        .value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .value("WorldSpace", RenderMode::WorldSpace);
    Enum(L, "CanvasScaleMode")
        .value("ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize)
        .value("ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize);
    Enum(L, "CanvasScreenMatchMode")
        .value("MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight)
        .value("Expand", CanvasScaler::ScreenMatchMode::Expand)
        .value("Shrink", CanvasScaler::ScreenMatchMode::Shrink);
    // The nine anchors run row by row, from upper to lower, and left to right within a row.
    // LowerRight is the bound that Text's alignment setter checks against.
    Enum(L, "TextAnchor")
        .value("UpperLeft", TextAnchor::UpperLeft)
        .value("UpperCenter", TextAnchor::UpperCenter)
        .value("UpperRight", TextAnchor::UpperRight)
        .value("MiddleLeft", TextAnchor::MiddleLeft)
        .value("MiddleCenter", TextAnchor::MiddleCenter)
        .value("MiddleRight", TextAnchor::MiddleRight)
        .value("LowerLeft", TextAnchor::LowerLeft)
        .value("LowerCenter", TextAnchor::LowerCenter)
        .value("LowerRight", TextAnchor::LowerRight);
    Enum(L, "HorizontalWrapMode")
        .value("Wrap", Text::HorizontalWrap::Wrap)
        .value("Overflow", Text::HorizontalWrap::Overflow);
    Enum(L, "ImageType")
        .value("Simple", Image::Type::Simple)
        .value("Sliced", Image::Type::Sliced)
        .value("Tiled", Image::Type::Tiled)
        .value("Filled", Image::Type::Filled);
    // The scene field for this enum takes plain integers from 0 to 4, so reordering the C++
    // enumerators would change the meaning of stored scene values as well as of script numbers.
    Enum(L, "FillMethod")
        .value("Horizontal", Image::FillMethod::Horizontal)
        .value("Vertical", Image::FillMethod::Vertical)
        .value("Radial90", Image::FillMethod::Radial90)
        .value("Radial180", Image::FillMethod::Radial180)
        .value("Radial360", Image::FillMethod::Radial360);
}

}  // namespace

void bindUiGraphics(lua_State* L) {
    bindUiEnums(L);
    // Sprite and the Font below have getters only: scripts can inspect them and assign them to
    // graphics, but not alter them through these properties.
    Class<Sprite>(L, "Sprite")
        .property("texture", &Sprite::texture)
        .property("rect", &Sprite::rect)
        .property("border", &Sprite::border)
        .property("pixelsPerUnit", &Sprite::pixelsPerUnit);
    Class<Font>(L, "Font").property("familyName", &Font::familyName);

    // isRootCanvas and rootCanvas are answers computed by the canvas, so they have no setter; the
    // other properties can be written.
    Class<Canvas>(L, "Canvas")
        .base<Component>()
        .property("renderMode", &Canvas::renderMode,
                  [](Canvas& c, RenderMode m) {
                      // A number below 0 or above WorldSpace leaves the current mode as it was,
                      // and the script gets no error from this setter.
                      if (inRange(m, RenderMode::WorldSpace)) c.setRenderMode(m);
                  })
        .property("worldCamera", &Canvas::worldCamera, &Canvas::setWorldCamera)
        .property("planeDistance", &Canvas::planeDistance, &Canvas::setPlaneDistance)
        .property("sortingOrder", &Canvas::sortingOrder, &Canvas::setSortingOrder)
        .property("overrideSorting", &Canvas::overrideSorting, &Canvas::setOverrideSorting)
        .property("scaleFactor", &Canvas::scaleFactor, &Canvas::setScaleFactor)
        .property("isRootCanvas", &Canvas::isRootCanvas)
        .property("rootCanvas", &Canvas::rootCanvas);
    // Unlike the scene fields, both modes are set through the scaler's own setters here, after the
    // range check.
    Class<CanvasScaler>(L, "CanvasScaler")
        .base<Component>()
        .property("uiScaleMode", &CanvasScaler::uiScaleMode,
                  [](CanvasScaler& s, CanvasScaler::ScaleMode m) {
                      if (inRange(m, CanvasScaler::ScaleMode::ScaleWithScreenSize)) s.setUiScaleMode(m);
                  })
        .property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::setScaleFactor)
        .property("referenceResolution", &CanvasScaler::referenceResolution,
                  &CanvasScaler::setReferenceResolution)
        .property("screenMatchMode", &CanvasScaler::screenMatchMode,
                  [](CanvasScaler& s, CanvasScaler::ScreenMatchMode m) {
                      // Shrink is the last match mode, so the check accepts exactly the span from
                      // 0 to Shrink.
                      if (inRange(m, CanvasScaler::ScreenMatchMode::Shrink)) s.setScreenMatchMode(m);
                  })
        .property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
                  &CanvasScaler::setMatchWidthOrHeight);

    // CrossFadeColor is bound twice under one name, so that scripts can call it with four
    // arguments or with the full parameter list. mainTexture, canvas and rectTransform are
    // read-only.
    Class<Graphic>(L, "Graphic")
        .base<Component>()
        .property("color", &Graphic::color, &Graphic::setColor)
        .property("material", &Graphic::material, &Graphic::setMaterial)
        .property("raycastTarget", &Graphic::raycastTarget, &Graphic::setRaycastTarget)
        .property("mainTexture", &Graphic::mainTexture)
        .property("canvas", &Graphic::canvas)
        .property("rectTransform", &Graphic::rectTransform)
        .method("CrossFadeColor",
                [](Graphic& g, Color c, float duration, bool ignoreTimeScale, bool useAlpha) {
                    // Calling the function by name lets C++ fill in any default arguments it
                    // declares. The member pointer bound next carries no defaults, so it cannot
                    // serve this shorter call.
                    g.crossFadeColor(c, duration, ignoreTimeScale, useAlpha);
                })
        .method("CrossFadeColor", &Graphic::crossFadeColor)
        .method("CrossFadeAlpha", &Graphic::crossFadeAlpha)
        .method("SetCanvasRendererColor", &Graphic::setCanvasRendererColor)
        .method("GetCanvasRendererColor", &Graphic::canvasRendererColor)
        .method("SetVerticesDirty", &Graphic::setVerticesDirty);
    // Scripts use type where scene data uses imageType. The properties of Graphic are not
    // repeated, since Image names it as its base.
    Class<Image>(L, "Image")
        .base<Graphic>()
        .property("sprite", &Image::sprite, &Image::setSprite)
        .property("type", &Image::imageType,
                  [](Image& i, Image::Type t) {
                      if (inRange(t, Image::Type::Filled)) i.setImageType(t);
                  })
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .property("fillMethod", &Image::fillMethod,
                  [](Image& i, Image::FillMethod m) {
                      // An out-of-range number is dropped here, while the scene field clamps it: 9
                      // from a script changes nothing, but 9 in scene data becomes 4.
                      if (inRange(m, Image::FillMethod::Radial360)) i.setFillMethod(m);
                  })
        .property("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin)
        .property("fillClockwise", &Image::fillClockwise, &Image::setFillClockwise)
        .property("preserveAspect", &Image::preserveAspect, &Image::setPreserveAspect)
        .method("SetNativeSize", &Image::setNativeSize);
    Class<RawImage>(L, "RawImage")
        .base<Graphic>()
        .property("texture", &RawImage::texture, &RawImage::setTexture)
        .property("uvRect", &RawImage::uvRect, &RawImage::setUvRect)
        .method("SetNativeSize", &RawImage::setNativeSize);
    // unscaledTime is bound as a bare data member, so scripts read and write it with no setter
    // involved; timeScale goes through its accessors.
    Class<SkeletonGraphic>(L, "SkeletonGraphic")
        .base<Graphic>()
        .property(
            "skeletonData", [](const SkeletonGraphic& g) { return g.skeletonData(); },
            [](SkeletonGraphic& g, SkeletonData* data) { g.setSkeletonData(data); })
        .property("timeScale", &SkeletonGraphic::timeScale, &SkeletonGraphic::setTimeScale)
        .field("unscaledTime", &SkeletonGraphic::unscaledTime);
    // The measurements preferredWidth, preferredHeight and lineCount are queried from the text on
    // each read and cannot be assigned.
    Class<Text>(L, "Text")
        .base<Graphic>()
        .property("text", &Text::text, &Text::setText)
        .property("font", &Text::font, &Text::setFont)
        .property("fontSize", &Text::fontSize, &Text::setFontSize)
        .property("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing)
        .property("alignment", &Text::alignment,
                  [](Text& t, TextAnchor a) {
                      // A bad anchor keeps the present alignment. The scene setter differs: there
                      // the same number resets the alignment to 0.
                      if (inRange(a, TextAnchor::LowerRight)) t.setAlignment(a);
                  })
        .property("horizontalOverflow", &Text::horizontalOverflow,
                  [](Text& t, Text::HorizontalWrap w) {
                      if (inRange(w, Text::HorizontalWrap::Overflow)) t.setHorizontalOverflow(w);
                  })
        .property("preferredWidth", [](Text& t) { return t.preferredWidth(); })
        .property("preferredHeight", [](Text& t) { return t.preferredHeight(); })
        .property("lineCount", [](Text& t) { return t.lineCount(); })
        .method("GetLineStartIndices", [](Text& t) {
            // Collects one entry for each laid-out line, in line order. Lines starting at
            // characters 0, 6 and 14 give the list 0, 6, 14; with no lines the list is empty.
            std::vector<int> starts;
            // The index is passed on just as TextLine holds it, with no shift towards Lua's habit
            // of counting from 1.
            for (const TextLine& line : t.lines())
                starts.push_back(line.startCharIndex);
            return starts;
        });
    // graphic is read-only; showMaskGraphic goes through its setter here, while the scene field
    // writes the member itself.
    Class<Mask>(L, "Mask")
        .base<Component>()
        .property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::setShowMaskGraphic)
        .property("graphic", &Mask::graphic);
}

}  // namespace fern::lua
