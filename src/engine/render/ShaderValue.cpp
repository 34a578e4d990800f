/*
 * Reads a ShaderValue as the kind the caller wants: the exact kind first, then a related one where
 * there is one, and otherwise zero, null or the identity matrix.
 */
#include "engine/render/ShaderValue.h"

#include <cmath>
#include <limits>

namespace fern {

// The cast relies on ShaderPropertyType listing its kinds in the order of the variant's
// alternatives (index 3 is Color in both), so change the two together.
ShaderPropertyType typeOf(const ShaderValue& value) {
    return static_cast<ShaderPropertyType>(value.index());
}

float asFloat(const ShaderValue& value) {
    if (auto f = std::get_if<float>(&value)) return *f;
    if (auto i = std::get_if<int>(&value)) return static_cast<float>(*i);
    return 0.0f;
}

int asInt(const ShaderValue& value) {
    if (auto i = std::get_if<int>(&value)) return *i;
    if (auto f = std::get_if<float>(&value)) {
        // Out-of-range conversions are undefined; shaders would clamp as well.
        if (std::isnan(*f)) return 0;
        // As a float, 2147483647 rounds up to 2147483648, hence >=: the next float below,
        // 2147483520, still converts.
        if (*f >= 2147483647.0f) return std::numeric_limits<int>::max();
        if (*f <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(*f);
    }
    return 0;
}

Vector4 asVector(const ShaderValue& value) {
    if (auto v = std::get_if<Vector4>(&value)) return *v;
    if (auto c = std::get_if<Color>(&value)) return {c->r, c->g, c->b, c->a};
    return {};
}

Color asColor(const ShaderValue& value) {
    if (auto c = std::get_if<Color>(&value)) return *c;
    if (auto v = std::get_if<Vector4>(&value)) return {v->x, v->y, v->z, v->w};
    return {0, 0, 0, 0};
}

Texture* asTexture(const ShaderValue& value) {
    if (auto t = std::get_if<Ref<Texture>>(&value)) return t->get();
    return nullptr;
}

Matrix4x4 asMatrix(const ShaderValue& value) {
    if (auto m = std::get_if<Matrix4x4>(&value)) return *m;
    return Matrix4x4::identity();
}

}  // namespace fern
