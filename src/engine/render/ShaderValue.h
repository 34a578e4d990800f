#pragma once

#include <variant>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace fern {

enum class ShaderPropertyType { Float, Int, Vector, Color, Texture, Matrix };

// One value a shader reads: set on a material or globally.
using ShaderValue = std::variant<float, int, Vector4, Color, Ref<Texture>, Matrix4x4>;

ShaderPropertyType typeOf(const ShaderValue& value);

// Reads of a value as another kind follow what shaders do with them: numbers convert between float and int,
// vectors and colours share four components. Anything else reads as the kind's zero.
float asFloat(const ShaderValue& value);
int asInt(const ShaderValue& value);
Vector4 asVector(const ShaderValue& value);
Color asColor(const ShaderValue& value);
Texture* asTexture(const ShaderValue& value);
Matrix4x4 asMatrix(const ShaderValue& value);

}  // namespace fern
