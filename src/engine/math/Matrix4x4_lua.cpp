/*
 * Makes Matrix4x4 usable from Lua scripts, with the factories as static methods and the derived
 * values as properties. Entries that take a row or column pass it through checkedIndex before
 * touching the matrix, because the C++ accessors compute an offset into m without a range check.
 */
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/math/Matrix4x4.h"

namespace fern::lua {

namespace {
// Script indices are rows and columns 0..3, as in C++; anything else is an argument error.
int checkedIndex(int i) {
    // Column 4 would reach past the 16 floats, while row 4 of column 0 would quietly hit the first
    // element of column 1.
    if (i < 0 || i > 3) throw std::out_of_range("matrix row or column must be 0..3");
    return i;
}
}  // namespace

void bindMatrix4x4(lua_State* L) {
    using M = Matrix4x4;
    // A matrix constructed by a script starts as identity, whereas the C++ default is all zeros.
    // SetColumn, SetRow and Set take a mutable reference to change the matrix itself; GetColumn
    // and GetRow return separate vectors. The inverse, determinant and similar properties are
    // bound to functions that compute their result on every call.
    Class<M>(L, "Matrix4x4")
        .constructor([] { return M::identity(); })
        .staticProperty("identity", [] { return M::identity(); })
        .staticProperty("zero", [] { return M::zero(); })
        .staticMethod("TRS", &M::trs)
        .staticMethod("Translate", [](Vector3 t) { return M::translate(t); })
        .staticMethod("Scale", [](Vector3 s) { return M::scale(s); })
        .staticMethod("Rotate", &M::rotate)
        .staticMethod("Perspective", &M::perspective)
        .staticMethod("Ortho", &M::ortho)
        .staticMethod("LookAt", &M::lookAt)
        .property("inverse", &M::inverse)
        .property("transpose", &M::transpose)
        .property("determinant", &M::determinant)
        .property("isIdentity", &M::isIdentity)
        .property("rotation", &M::rotation)
        .property("lossyScale", &M::lossyScale)
        .method("GetPosition", &M::getPosition)
        .method("MultiplyPoint", &M::multiplyPoint)
        .method("MultiplyPoint3x4", &M::multiplyPoint3x4)
        .method("MultiplyVector", &M::multiplyVector)
        .method("GetColumn", [](const M& m, int c) { return m.getColumn(checkedIndex(c)); })
        .method("SetColumn", [](M& m, int c, Vector4 v) { m.setColumn(checkedIndex(c), v); })
        .method("GetRow", [](const M& m, int r) { return m.getRow(checkedIndex(r)); })
        .method("SetRow", [](M& m, int r, Vector4 v) { m.setRow(checkedIndex(r), v); })
        .method("Get", [](const M& m, int r, int c) { return m(checkedIndex(r), checkedIndex(c)); })
        .method("Set", [](M& m, int r, int c, float v) { m(checkedIndex(r), checkedIndex(c)) = v; })
        .metaMethod("__mul", [](const M& a, const M& b) { return a * b; })
        .metaMethod("__mul", [](const M& a, Vector4 v) { return a * v; })
        .metaMethod("__eq", [](const M& a, const M& b) { return a == b; })
        .metaMethod("__tostring", [](const M& m) {
            std::string text;
            // Holds one row at a time; snprintf cuts a row of very large numbers at 95 characters,
            // which also drops its newline.
            char row[96];
            for (int r = 0; r < 4; ++r) {
                std::snprintf(row, sizeof row, "%.5f\t%.5f\t%.5f\t%.5f\n", m(r, 0), m(r, 1), m(r, 2),
                              m(r, 3));
                text += row;
            }
            return text;
        });
}

}  // namespace fern::lua
