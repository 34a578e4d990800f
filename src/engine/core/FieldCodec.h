/*
 * Converts component fields between scene JSON and C++ values, and copies them when an object is
 * cloned. The compiler picks a FieldCodec specialisation from the field's type;
 * ComponentTypeBuilder wraps its read and copy in the functions stored in FieldInfo. A read
 * returns true and assigns out, or returns false with out untouched and a message in error.
 * Composite codecs build on simpler ones: enums use their underlying integer, vectors their
 * element, so range checks, messages and reference handling carry through.
 */
#pragma once

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace fern {

// Declared here rather than included, because ComponentRegistry.h itself includes this header.
const TypeInfo* findComponentTypeInfo(std::string_view typeName);  // ComponentRegistry.cpp

namespace codec {

using Json = nlohmann::json;

// Reads n numbers from a JSON array into out; false unless j is an array of exactly n numbers.
inline bool readFloats(const Json& j, float* out, size_t n) {
    // The exact length matters: callers tell forms apart by it, such as Euler angles from a
    // quaternion. A non-number part way through leaves the earlier slots of out already written,
    // so callers pass a scratch array and use it only on true.
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// On failure out keeps its value and error names the accepted forms.
bool readColor(const Json& j, Color& out, std::string& error);

// Returns false every time, so a reader can set the message and leave in one statement.
inline bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace codec

// How a field type is read from scene JSON and copied into a clone. Specialised for every supported type;
// an unsupported field type fails to compile at registration.
template <class V, class Enable = void>
struct FieldCodec;

// The default for plain values: a clone gets an equal value and the clone context plays no part.
// Types that hold references must not rely on this copy, as their clones would go on pointing into
// the original tree.
template <class V>
struct FieldCodecBase {
    static constexpr bool kObjectReference = false;
    static V copy(const V& v, const CloneContext&) { return v; }
};

// Strict about the JSON type: 0, 1 and "true" are refused.
template <>
struct FieldCodec<bool> : FieldCodecBase<bool> {
    static bool read(const codec::Json& j, bool& out, LoadContext&, std::string& error) {
        if (!j.is_boolean()) return codec::fail(error, "expected true or false");
        out = j.get<bool>();
        return true;
    }
};

// bool counts as an integral type in C++, so it is excluded here; otherwise it would match this
// specialisation's condition as well as have its own rules.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>>
    : FieldCodecBase<V> {
    static bool read(const codec::Json& j, V& out, LoadContext&, std::string& error) {
        double d = 0.0;
        if (j.is_number_integer() || j.is_number_unsigned()) {
            d = j.get<double>();
        } else if (j.is_number_float()) {
            d = j.get<double>();
            // Whole numbers written with a fraction part are accepted: 3.0 reads as 3, while 3.5
            // is refused.
            if (d != std::floor(d)) return codec::fail(error, "expected a whole number");
        } else {
            return codec::fail(error, "expected a whole number");
        }
        // Checked before the cast, which would otherwise wrap or be undefined. For a uint8_t
        // field, 255 passes, while 256 and -1 fail with "number out of range".
        if (d < static_cast<double>(std::numeric_limits<V>::lowest()) ||
            d > static_cast<double>(std::numeric_limits<V>::max()))
            return codec::fail(error, "number out of range");
        out = static_cast<V>(d);
        return true;
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> : FieldCodecBase<V> {
    static bool read(const codec::Json& j, V& out, LoadContext&, std::string& error) {
        // Integers count as numbers too, so 2 reads as 2.0.
        if (!j.is_number()) return codec::fail(error, "expected a number");
        out = j.get<V>();
        return true;
    }
};

// Enums from their numeric value (ComponentTypeBuilder::enumField also accepts names).
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> : FieldCodecBase<V> {
    static bool read(const codec::Json& j, V& out, LoadContext& ctx, std::string& error) {
        std::underlying_type_t<V> raw{};
        // The number must fit the underlying type, but it is not compared with the declared
        // enumerators, so code that switches on the value can meet one without a name.
        if (!FieldCodec<std::underlying_type_t<V>>::read(j, raw, ctx, error)) return false;
        out = static_cast<V>(raw);
        return true;
    }
};

// No conversion from other JSON types: a number must be quoted to be read as a string.
template <>
struct FieldCodec<std::string> : FieldCodecBase<std::string> {
    static bool read(const codec::Json& j, std::string& out, LoadContext&, std::string& error) {
        if (!j.is_string()) return codec::fail(error, "expected a string");
        out = j.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<Vector2> : FieldCodecBase<Vector2> {
    static bool read(const codec::Json& j, Vector2& out, LoadContext&, std::string& error) {
        float f[2];
        // A missing or extra element fails the whole read; components are not filled with
        // defaults.
        if (!codec::readFloats(j, f, 2)) return codec::fail(error, "expected [x, y]");
        out = {f[0], f[1]};
        return true;
    }
};

template <>
struct FieldCodec<Vector3> : FieldCodecBase<Vector3> {
    static bool read(const codec::Json& j, Vector3& out, LoadContext&, std::string& error) {
        float f[3];
        if (!codec::readFloats(j, f, 3)) return codec::fail(error, "expected [x, y, z]");
        out = {f[0], f[1], f[2]};
        return true;
    }
};

template <>
struct FieldCodec<Vector4> : FieldCodecBase<Vector4> {
    static bool read(const codec::Json& j, Vector4& out, LoadContext&, std::string& error) {
        float f[4];
        if (!codec::readFloats(j, f, 4)) return codec::fail(error, "expected [x, y, z, w]");
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
};

// [x, y, z] are Euler angles in degrees, [x, y, z, w] a quaternion.
template <>
struct FieldCodec<Quaternion> : FieldCodecBase<Quaternion> {
    static bool read(const codec::Json& j, Quaternion& out, LoadContext&, std::string& error) {
        float f[4];
        // The array length alone selects the form, so three numbers are never taken as a
        // quaternion lacking its w.
        if (codec::readFloats(j, f, 3)) {
            out = Quaternion::euler(f[0], f[1], f[2]);
            return true;
        }
        if (codec::readFloats(j, f, 4)) {
            Quaternion q{f[0], f[1], f[2], f[3]};
            // The dot product is the squared length, so this refuses lengths below about 1e-6,
            // which cannot be scaled to a usable unit quaternion. Other lengths are accepted and
            // normalised: [0, 0, 0, 2] becomes [0, 0, 0, 1].
            if (dot(q, q) < 1e-12f) return codec::fail(error, "a rotation quaternion cannot be zero");
            out = q.normalized();
            return true;
        }
        return codec::fail(error, "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    }
};

template <>
struct FieldCodec<Color> : FieldCodecBase<Color> {
    static bool read(const codec::Json& j, Color& out, LoadContext&, std::string& error) {
        return codec::readColor(j, out, error);
    }
};

template <>
struct FieldCodec<Rect> : FieldCodecBase<Rect> {
    static bool read(const codec::Json& j, Rect& out, LoadContext&, std::string& error) {
        float f[4];
        // Only the shape is checked; a negative width or height is passed on as given.
        if (!codec::readFloats(j, f, 4)) return codec::fail(error, "expected [x, y, width, height]");
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
};

// References to scene objects and components: {"ref": "relative/path"} with an optional "component": "Type"
// for component references. Anything else an Object can be is a resource: {"res": "path"} or
// {"template": "path"}. null is the null reference.
template <class T>
struct FieldCodec<Ref<T>> {
    // True only for things that live in the scene tree. Resource references stay false, as they do
    // not depend on the tree being complete.
    static constexpr bool kObjectReference =
        std::is_base_of_v<SceneObject, T> || std::is_base_of_v<Component, T>;

    // The context decides which object the clone refers to. The static_cast relies on it answering
    // with null or an object that is still a T.
    static Ref<T> copy(const Ref<T>& v, const CloneContext& ctx) {
        return Ref<T>(static_cast<T*>(ctx.map(v.get())));
    }

    static bool read(const codec::Json& j, Ref<T>& out, LoadContext& ctx, std::string& error) {
        // An explicit null succeeds and clears the reference, unlike a path that leads nowhere,
        // which is an error.
        if (j.is_null()) {
            out = Ref<T>();
            return true;
        }
        if (!j.is_object()) return codec::fail(error, expected());
        if constexpr (kObjectReference) {
            auto ref = j.find("ref");
            if (ref == j.end() || !ref->is_string()) return codec::fail(error, expected());
            SceneObject* target = ctx.resolveObject(ref->template get<std::string>(), error);
            // The context was given error to fill, so its message is kept instead of being
            // replaced here.
            if (!target) return false;
            if constexpr (std::is_base_of_v<SceneObject, T>) {
                out = Ref<T>(static_cast<T*>(target));
                return true;
            } else {
                // The search starts from the field's declared type and may be narrowed by
                // "component". For a Ref<Component> field with "component": "Game.Mover", want
                // becomes Mover's type, so other components on the target are passed over.
                const TypeInfo* want = &T::staticType();
                if (auto named = j.find("component"); named != j.end()) {
                    if (!named->is_string()) return codec::fail(error, "\"component\" must be a type name");
                    const TypeInfo* t = findComponentTypeInfo(named->template get<std::string>());
                    if (!t)
                        return codec::fail(
                            error, "unknown component type '" + named->template get<std::string>() + "'");
                    // The named type must be T or derive from it; without this test the
                    // static_cast of the found component below could produce a pointer of the
                    // wrong type.
                    if (!t->isA(*want))
                        return codec::fail(
                            error, "'" + std::string(t->name) + "' is not a " + std::string(want->name));
                    want = t;
                }
                Component* c = target->getComponent(*want);
                if (!c)
                    return codec::fail(
                        error, "'" + target->name() + "' has no " + std::string(want->name) + " component");
                out = Ref<T>(static_cast<T*>(c));
                return true;
            }
        } else {
            Object* loaded = nullptr;
            // "res" is tried first, so it wins when both keys hold strings. A "res" that is not a
            // string is ignored and "template" gets its turn.
            if (auto res = j.find("res"); res != j.end() && res->is_string()) {
                loaded = ctx.loadResource(res->template get<std::string>(), T::staticType(), error);
            } else if (auto tmpl = j.find("template"); tmpl != j.end() && tmpl->is_string()) {
                loaded = ctx.loadTemplate(tmpl->template get<std::string>(), error);
            } else {
                return codec::fail(error, expected());
            }
            if (!loaded) return false;
            // A template load is not told which type is wanted, so the type is checked here, for
            // both sources, before the reference is made.
            T* typed = objectCast<T>(loaded);
            if (!typed)
                return codec::fail(error, "'" + loaded->name() + "' is a " +
                                              std::string(loaded->type().name) + ", not a " +
                                              std::string(T::staticType().name));
            out = Ref<T>(typed);
            return true;
        }
    }

private:
    static std::string expected() {
        if constexpr (kObjectReference)
            return "expected {\"ref\": \"path\"} or null";
        else
            return "expected {\"res\": \"path\"}, {\"template\": \"path\"} or null";
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    // A list of object references must wait for the whole tree just as a single one does. The flag
    // passes through nested vectors too.
    static constexpr bool kObjectReference = FieldCodec<V>::kObjectReference;

    // Copies item by item through the element's codec, so each reference in the list is remapped;
    // copying the vector whole would skip that.
    static std::vector<V> copy(const std::vector<V>& v, const CloneContext& ctx) {
        std::vector<V> out;
        out.reserve(v.size());
        for (const V& item : v)
            out.push_back(FieldCodec<V>::copy(item, ctx));
        return out;
    }

    static bool read(const codec::Json& j, std::vector<V>& out, LoadContext& ctx, std::string& error) {
        if (!j.is_array()) return codec::fail(error, "expected an array");
        // Items gather in a local list, so a failure at a later item does not leave out half
        // filled.
        std::vector<V> items;
        items.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            V item{};
            if (!FieldCodec<V>::read(j[i], item, ctx, error)) {
                // Puts the index, counted from 0, before the element's own message. Nested lists
                // build up a path: a bad number first in the third inner list reads "item 2: item
                // 0: expected a number".
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
            items.push_back(std::move(item));
        }
        // Replaces the former contents instead of appending; an empty array gives an empty vector.
        out = std::move(items);
        return true;
    }
};

}  // namespace fern
