#include "engine/render/gl/GlCanvasDrawer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlImageFill.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIVertex.h"

namespace fern {

namespace {

struct CanvasWalk {
    GlResources& resources;
    GlDrawList& out;
    float scaleFactor = 1.0f;
    int maskDepth = 0;
    bool depthTest = false;
    // Neighbouring graphics mostly share their material and texture: the last lookups are kept for the
    // length of one walk (nothing a walk does changes shaders or uploads).
    const Material* lastMaterial = nullptr;
    const char* lastFallback = nullptr;
    const GlProgram* lastProgram = nullptr;
    const Material* lastUsedMaterial = nullptr;
    Texture* lastTexture = nullptr;
    GLuint lastTextureId = 0;
    bool haveProgram = false;
    bool haveTexture = false;
};

// A rectangle in the graphic's local space with its texture coordinates, corners from the lower left round.
void emitRect(CanvasWalk& walk, const GlDrawState& state, const Matrix4x4& toWorld, Rect r, Rect uv,
              uint32_t color) {
    if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;
    // One corner through the matrix, the others along its axes: the rect is flat in its own space.
    const Vector3 origin = toWorld.multiplyPoint3x4({r.x, r.y, 0});
    const Vector3 across{toWorld.m[0] * r.width, toWorld.m[1] * r.width, toWorld.m[2] * r.width};
    const Vector3 up{toWorld.m[4] * r.height, toWorld.m[5] * r.height, toWorld.m[6] * r.height};
    GlVertex v[4];
    v[0] = {origin, {uv.x, uv.y}, color};
    v[1] = {origin + up, {uv.x, uv.y + uv.height}, color};
    v[2] = {origin + up + across, {uv.x + uv.width, uv.y + uv.height}, color};
    v[3] = {origin + across, {uv.x + uv.width, uv.y}, color};
    walk.out.quad(state, v);
}

// The lines that cut a rect into the nine parts of a bordered sprite, and the texture coordinates at them:
// borders keep their size (shrunk together when the rect is smaller than both of them), the middle takes
// the rest.
struct SliceGrid {
    float xs[4], ys[4], us[4], vs[4];
};

SliceGrid sliceGrid(Rect r, const Sprite& sprite) {
    const Rect uv = sprite.uvRect();
    const Rect px = sprite.rect();
    const Vector4 border = sprite.border();  // left, bottom, right, top in sprite pixels
    const float unit = 100.0f / (sprite.pixelsPerUnit() > 0.0f ? sprite.pixelsPerUnit() : 100.0f);
    float left = border.x * unit, bottom = border.y * unit, right = border.z * unit, top = border.w * unit;
    if (left + right > r.width && left + right > 0.0f) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    return {{r.x, r.x + left, r.x + r.width - right, r.x + r.width},
            {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height},
            {uv.x, uv.x + (px.width > 0 ? border.x / px.width : 0) * uv.width,
             uv.x + uv.width - (px.width > 0 ? border.z / px.width : 0) * uv.width, uv.x + uv.width},
            {uv.y, uv.y + (px.height > 0 ? border.y / px.height : 0) * uv.height,
             uv.y + uv.height - (px.height > 0 ? border.w / px.height : 0) * uv.height, uv.y + uv.height}};
}

void emitSliced(CanvasWalk& walk, const GlDrawState& state, const Matrix4x4& toWorld, Rect r, const Sprite& sprite,
                uint32_t color) {
    const SliceGrid g = sliceGrid(r, sprite);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            emitRect(walk, state, toWorld, {g.xs[col], g.ys[row], g.xs[col + 1] - g.xs[col], g.ys[row + 1] - g.ys[row]},
                     {g.us[col], g.vs[row], g.us[col + 1] - g.us[col], g.vs[row + 1] - g.vs[row]}, color);
}

// `area` covered by copies of the texture part `uv`, each `tw` x `th` (0: stretched along that axis), from
// the lower-left corner; the last row and column are cut.
void emitTiles(CanvasWalk& walk, const GlDrawState& state, const Matrix4x4& toWorld, Rect area, Rect uv, float tw,
               float th, uint32_t color) {
    if (!(area.width > 0.0f) || !(area.height > 0.0f)) return;
    if (!(tw > 0.0f)) tw = area.width;
    if (!(th > 0.0f)) th = area.height;
    if (area.width / tw * area.height / th > 10000.0f) {
        emitRect(walk, state, toWorld, area, uv, color);
        return;
    }
    for (float y = area.y; y < area.y + area.height - 1e-4f; y += th)
        for (float x = area.x; x < area.x + area.width - 1e-4f; x += tw) {
            const float w = std::min(tw, area.x + area.width - x), h = std::min(th, area.y + area.height - y);
            emitRect(walk, state, toWorld, {x, y, w, h}, {uv.x, uv.y, uv.width * w / tw, uv.height * h / th}, color);
        }
}

// The sprite repeated at its own size. A bordered sprite keeps its borders as a sliced one does: the corners
// once, the edges repeated along their length and the middle repeated both ways, each at the middle's size.
void emitTiled(CanvasWalk& walk, const GlDrawState& state, const Matrix4x4& toWorld, Rect r, const Sprite& sprite,
               uint32_t color) {
    const float unit = 100.0f / (sprite.pixelsPerUnit() > 0.0f ? sprite.pixelsPerUnit() : 100.0f);
    const Vector4 border = sprite.border();
    const float tw = (sprite.rect().width - border.x - border.z) * unit;
    const float th = (sprite.rect().height - border.y - border.w) * unit;
    if (!(tw > 0.0f) || !(th > 0.0f)) {
        emitRect(walk, state, toWorld, r, sprite.uvRect(), color);
        return;
    }
    const SliceGrid g = sliceGrid(r, sprite);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            emitTiles(walk, state, toWorld, {g.xs[col], g.ys[row], g.xs[col + 1] - g.xs[col], g.ys[row + 1] - g.ys[row]},
                      {g.us[col], g.vs[row], g.us[col + 1] - g.us[col], g.vs[row + 1] - g.vs[row]},
                      col == 1 ? tw : 0.0f, row == 1 ? th : 0.0f, color);
}

// The covered part of a filled image: each convex piece as a fan, its texture coordinates where it lies in r.
void emitFilled(CanvasWalk& walk, const GlDrawState& state, const Matrix4x4& toWorld, Rect r, const Image& image,
                Rect uv, uint32_t color) {
    const std::vector<std::vector<Vector2>> pieces =
        filledImagePolygons(r, image.fillMethod(), image.fillOrigin(), image.fillClockwise(), image.fillAmount());
    std::vector<GlVertex> vertices;
    std::vector<uint32_t> indices;
    for (const std::vector<Vector2>& piece : pieces) {
        vertices.clear();
        indices.clear();
        for (const Vector2& p : piece) {
            const Vector2 t{uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height};
            vertices.push_back({toWorld.multiplyPoint3x4({p.x, p.y, 0}), t, color});
        }
        for (uint32_t i = 1; i + 1 < vertices.size(); ++i)
            indices.insert(indices.end(), {0, i, i + 1});
        walk.out.triangles(state, vertices, indices);
    }
}

Rect preservedAspect(Rect r, const Sprite& sprite) {
    const float aspect = sprite.rect().height > 0 ? sprite.rect().width / sprite.rect().height : 1.0f;
    if (!(aspect > 0.0f)) return r;
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

GlDrawState stateFor(CanvasWalk& walk, Graphic& graphic, const char* fallback, Texture* texture, GLuint textureId) {
    GlDrawState state;
    const Material* material = graphic.material();
    if (!walk.haveProgram || material != walk.lastMaterial || fallback != walk.lastFallback) {
        walk.lastMaterial = material;
        walk.lastFallback = fallback;
        walk.lastProgram = walk.resources.programAndMaterial(material, fallback);
        walk.lastUsedMaterial = material;
        walk.haveProgram = true;
    }
    state.program = walk.lastProgram;
    state.material = walk.lastUsedMaterial;
    state.mainTextureId = textureId;
    if (texture) {
        state.mainWidth = texture->width();
        state.mainHeight = texture->height();
    }
    if (walk.maskDepth > 0) {
        state.stencil = GlStencil::Test;
        state.stencilRef = walk.maskDepth;
    }
    state.depthTest = walk.depthTest;
    return state;
}

void drawImage(CanvasWalk& walk, Image& image, GlDrawState state, const Matrix4x4& toWorld, Rect r, uint32_t color) {
    Sprite* sprite = image.sprite();
    if (!sprite) {
        if (image.imageType() == Image::Type::Filled)
            emitFilled(walk, state, toWorld, r, image, {0, 0, 1, 1}, color);
        else
            emitRect(walk, state, toWorld, r, {0, 0, 1, 1}, color);
        return;
    }
    switch (image.imageType()) {
        case Image::Type::Sliced:
            if (sprite->border() != Vector4{}) {
                emitSliced(walk, state, toWorld, r, *sprite, color);
                return;
            }
            break;
        case Image::Type::Tiled:
            emitTiled(walk, state, toWorld, r, *sprite, color);
            return;
        case Image::Type::Filled:
            emitFilled(walk, state, toWorld, image.preserveAspect() ? preservedAspect(r, *sprite) : r, image,
                       sprite->uvRect(), color);
            return;
        case Image::Type::Simple:
            break;
    }
    emitRect(walk, state, toWorld, image.preserveAspect() ? preservedAspect(r, *sprite) : r, sprite->uvRect(), color);
}

// The glyphs of a laid-out text into `r` (the layout's rectangle in local space).
void drawGlyphs(GlResources& resources, GlDrawList& out, TextGenerator& generator, const std::string& text,
                float scaleFactor, const GlDrawState& state, const Matrix4x4& toWorld, Rect r, uint32_t color) {
    Font* font = generator.font();
    if (!font || text.empty()) return;
    const std::vector<TextLine>& lines = generator.lines();
    const std::vector<TextCharacter>& characters = generator.characters();
    const std::u32string codePoints = utf8::decode(text);
    // Glyphs are rasterized at the size they cover on the target, so text stays sharp under canvas scaling.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(float(generator.fontSize()) * scaleFactor)), 1,
                                     Font::kMaxPixelSize);
    const float toLocal = float(generator.fontSize()) / float(pixelSize);
    GlyphAtlas& atlas = resources.glyphAtlas();
    CanvasWalk walk{resources, out, scaleFactor, 0};
    const size_t count = std::min(codePoints.size(), characters.size());
    for (size_t i = 0; i < count; ++i) {
        const char32_t cp = codePoints[i];
        if (cp == U'\n' || cp == U' ' || cp == U'\t') continue;
        const TextCharacter& ch = characters[i];
        if (ch.line < 0 || ch.line >= static_cast<int>(lines.size())) continue;
        const AtlasGlyph* glyph = atlas.find(*font, cp, pixelSize);
        if (!glyph || glyph->width == 0) continue;
        const float x0 = r.x + ch.x + float(glyph->left) * toLocal;
        const float top = r.y + r.height + lines[ch.line].baselineY + float(glyph->top) * toLocal;
        const float w = float(glyph->width) * toLocal, h = float(glyph->height) * toLocal;
        // Texture coordinates in atlas pixels: the text shader divides by the atlas size it samples, which
        // may grow while a frame is built.
        const Rect uv{float(glyph->x), float(glyph->y + glyph->height), float(glyph->width), -float(glyph->height)};
        emitRect(walk, state, toWorld, {x0, top - h, w, h}, uv, color);
    }
}

void drawText(CanvasWalk& walk, Text& text, GlDrawState state, const Matrix4x4& toWorld, Rect r, uint32_t color) {
    drawGlyphs(walk.resources, walk.out, text.generator(), text.text(), walk.scaleFactor, state, toWorld, r, color);
}

// A graphic that builds its own geometry (Graphic::canvasGeometry) in its local space, tinted by its colour.
void drawOwnGeometry(CanvasWalk& walk, Graphic& graphic, const GlDrawState& state, const Matrix4x4& toWorld) {
    Mesh mesh;
    if (!graphic.canvasGeometry(mesh) || mesh.vertices.empty()) return;
    const Color tint = graphic.displayedColor();
    std::vector<GlVertex> vertices(mesh.vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = toWorld.multiplyPoint3x4(mesh.vertices[i]);
        if (i < mesh.uv.size()) vertices[i].uv = mesh.uv[i];
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        vertices[i].color = packColor({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
    if (mesh.topology == Mesh::Topology::TriangleStrip && mesh.indices.empty()) {
        walk.out.strip(state, vertices);
    } else if (mesh.topology == Mesh::Topology::TriangleStrip) {
        std::vector<GlVertex> ordered;
        for (uint32_t i : mesh.indices)
            if (i < vertices.size()) ordered.push_back(vertices[i]);
        walk.out.strip(state, ordered);
    } else {
        walk.out.triangles(state, vertices, mesh.indices);
    }
}

// Whether a mesh modifier (an outline, a gradient) rewrites the graphic's triangles. Only images draw from
// the rebuilt triangles: a text's glyphs and a sliced, tiled or filled image keep their own geometry.
bool drawsRebuiltVertices(Graphic& graphic) {
    auto* image = objectCast<Image>(&graphic);
    if (!image && !objectCast<RawImage>(&graphic)) return false;
    if (image && image->imageType() != Image::Type::Simple) return false;
    SceneObject* object = graphic.sceneObject();
    for (size_t i = 0, n = object->componentCount(); i < n; ++i) {
        Component* c = object->componentAt(i);
        if (!c->isDestroyed() && c->isActiveAndEnabled() && dynamic_cast<MeshModifier*>(c)) return true;
    }
    return false;
}

// Texture coordinates 0..1 over the graphic into the part of the texture the image shows.
Vector2 intoTextureRect(Vector2 uv, Rect part) {
    return {part.x + uv.x * part.width, part.y + uv.y * part.height};
}

// The graphic's triangles as its mesh modifiers left them, with every channel they write: the outline's
// shader reads its texture rectangle, colour and width from them.
void drawRebuiltVertices(CanvasWalk& walk, Graphic& graphic, const GlDrawState& state, const Matrix4x4& toWorld) {
    std::vector<UIVertex> triangles;
    graphic.rebuildVertices(triangles);
    if (triangles.empty()) return;
    Rect part{0, 0, 1, 1};
    if (auto* image = objectCast<Image>(&graphic); image && image->sprite())
        part = image->sprite()->uvRect();
    else if (auto* raw = objectCast<RawImage>(&graphic))
        part = raw->uvRect();
    // The mesh carries color(); the renderer tint (fades) applies on top.
    const Color tint = graphic.canvasRendererColor();
    std::vector<GlVertex> vertices(triangles.size());
    std::vector<GlVertexChannels> channels(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        const UIVertex& v = triangles[i];
        vertices[i].position = toWorld.multiplyPoint3x4(v.position);
        vertices[i].uv = intoTextureRect(v.uv0, part);
        vertices[i].color = packColor(v.color * tint);
        channels[i] = {intoTextureRect(v.uv1, part), intoTextureRect(v.uv2, part), v.uv3, v.normal, v.tangent};
    }
    walk.out.triangles(state, vertices, channels, {});
}

void drawGraphic(CanvasWalk& walk, Graphic& graphic, GlDrawState state) {
    RectTransform* rt = graphic.rectTransform();
    if (!rt) return;
    const Matrix4x4& toWorld = rt->localToWorldMatrix();
    if (drawsRebuiltVertices(graphic)) {
        drawRebuiltVertices(walk, graphic, state, toWorld);
        return;
    }
    const Rect r = rt->rect();
    const uint32_t color = packColor(graphic.displayedColor());
    if (auto* image = objectCast<Image>(&graphic))
        drawImage(walk, *image, state, toWorld, r, color);
    else if (auto* raw = objectCast<RawImage>(&graphic))
        emitRect(walk, state, toWorld, r, raw->uvRect(), color);
    else if (auto* text = objectCast<Text>(&graphic))
        drawText(walk, *text, state, toWorld, r, color);
    else
        drawOwnGeometry(walk, graphic, state, toWorld);
}

GlDrawState graphicState(CanvasWalk& walk, Graphic& graphic) {
    if (auto* text = objectCast<Text>(&graphic)) {
        (void)text;
        return stateFor(walk, graphic, kUiTextShader, nullptr, walk.resources.atlasTexture());
    }
    Texture* texture = graphic.mainTexture();
    if (!walk.haveTexture || texture != walk.lastTexture) {
        walk.lastTexture = texture;
        walk.lastTextureId = walk.resources.textureFor(texture);
        walk.haveTexture = true;
    }
    return stateFor(walk, graphic, kUiShader, texture, walk.lastTextureId);
}

// A mask's graphic raises the stencil where it covers (drawn or not), so that what lies below it draws there
// only; popMask lowers it again once they are drawn.
void pushMask(CanvasWalk& walk, Graphic& graphic, bool showGraphic) {
    // The atlas texture is known only once the glyphs are in it: texts read it after building.
    GlDrawState state = graphicState(walk, graphic);
    state.stencil = GlStencil::Push;
    state.stencilRef = walk.maskDepth;
    state.colorWrite = showGraphic;
    drawGraphic(walk, graphic, state);
    ++walk.maskDepth;
}

void popMask(CanvasWalk& walk, Graphic& graphic) {
    --walk.maskDepth;
    GlDrawState pop = graphicState(walk, graphic);
    pop.stencil = GlStencil::Pop;
    pop.stencilRef = walk.maskDepth + 1;
    pop.colorWrite = false;
    drawGraphic(walk, graphic, pop);
}

void walkObject(CanvasWalk& walk, SceneObject& object, bool isRoot) {
    if (!object.activeInHierarchy()) return;
    // One look at the object's components finds its graphic, mask and nested canvas.
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    for (size_t i = 0, n = object.componentCount(); i < n; ++i) {
        Component* c = object.componentAt(i);
        if (c->isDestroyed()) continue;
        if (!graphic) {
            if (auto* g = objectCast<Graphic>(c)) {
                graphic = g;
                continue;
            }
        }
        if (!mask) {
            if (auto* m = objectCast<Mask>(c)) {
                mask = m;
                continue;
            }
        }
        // A nested canvas is drawn in its own turn.
        if (!isRoot)
            if (auto* nested = objectCast<Canvas>(c); nested && nested->isActiveAndEnabled()) return;
    }
    if (graphic && !graphic->isActiveAndEnabled()) graphic = nullptr;
    const bool masking = mask && mask->maskEnabled() && graphic;

    if (masking) {
        pushMask(walk, *graphic, mask->showMaskGraphic());
    } else if (graphic) {
        drawGraphic(walk, *graphic, graphicState(walk, *graphic));
    }
    Transform* t = object.transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (Transform* child = t->child(i)) walkObject(walk, *child->sceneObject(), false);
    if (masking) popMask(walk, *graphic);
}

// The enabled masks with a graphic on the objects above a nested canvas, up to its root canvas's object,
// outermost first: the nested canvas draws in its own turn, clipped by them as its parents' graphics are.
std::vector<Graphic*> enclosingMasks(Canvas& canvas) {
    std::vector<Graphic*> masks;
    Canvas* root = canvas.rootCanvas();
    if (!root || root == &canvas) return masks;
    const Transform* top = root->transform();
    for (Transform* t = canvas.transform()->parent(); t; t = t->parent()) {
        SceneObject* o = t->sceneObject();
        auto* mask = o->getComponent<Mask>();
        auto* graphic = o->getComponent<Graphic>();
        if (mask && mask->maskEnabled() && graphic && graphic->isActiveAndEnabled()) masks.push_back(graphic);
        if (t == top) break;
    }
    std::reverse(masks.begin(), masks.end());
    return masks;
}

}  // namespace

void buildLabelGeometry(TextGenerator& layout, const std::string& text, Rect rect, Color color,
                        GlResources& resources, GlDrawList& out) {
    GlDrawState state;
    const Material* material = nullptr;
    state.program = resources.programAndMaterial(material, kUiTextShader);
    state.material = material;
    state.mainTextureId = resources.atlasTexture();
    layout.setExtents(rect.width, rect.height);
    drawGlyphs(resources, out, layout, text, 1.0f, state, Matrix4x4::identity(), rect, packColor(color));
}

void buildCanvasGeometry(Canvas& canvas, GlResources& resources, GlDrawList& out, bool depthTest) {
    SceneObject* root = canvas.sceneObject();
    if (!root) return;
    CanvasWalk walk{resources, out, canvas.scaleFactor(), 0};
    walk.depthTest = depthTest;
    const std::vector<Graphic*> masks = enclosingMasks(canvas);
    for (Graphic* mask : masks)
        pushMask(walk, *mask, false);
    walkObject(walk, *root, true);
    for (auto it = masks.rbegin(); it != masks.rend(); ++it)
        popMask(walk, **it);
}

}  // namespace fern
