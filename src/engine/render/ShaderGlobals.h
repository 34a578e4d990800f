#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/render/ShaderValue.h"

namespace fern {

// Shader values and keywords that apply to every material.
class ShaderGlobals {
public:
    void set(std::string_view name, ShaderValue value);
    // The value set under this name, if any.
    const ShaderValue* find(std::string_view name) const;

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

private:
    std::map<std::string, ShaderValue, std::less<>> values_;
    std::set<std::string, std::less<>> keywords_;
};

}  // namespace fern
