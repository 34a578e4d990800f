#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace fern {

// The bytes of a file loaded as a resource; text() views them as UTF-8 text.
class TextAsset : public Object {
public:
    FERN_OBJECT(TextAsset, Object)

    TextAsset(std::string name, std::string bytes) : Object(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& bytes() const { return bytes_; }
    std::string_view text() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace fern
