#pragma once

#include <string_view>

namespace fern {

// Run-time type of an engine object: its name and its base, so that a derived object passes wherever a base is
// expected (in C++ look-ups by type and in the Lua binding).
struct TypeInfo {
    std::string_view name;
    const TypeInfo* base = nullptr;

    bool isA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
};

}  // namespace fern

// Declares the run-time type of an Object subclass. Put it in the public part of the class:
//   class Camera : public Component { public: FERN_OBJECT(Camera, Component) ... };
#define FERN_OBJECT(Class, Base)                                          \
    static const ::fern::TypeInfo& staticType() {                        \
        static const ::fern::TypeInfo info{#Class, &Base::staticType()}; \
        return info;                                                      \
    }                                                                     \
    const ::fern::TypeInfo& type() const override { return staticType(); }
