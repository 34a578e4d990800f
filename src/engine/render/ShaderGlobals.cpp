/*
 * Keeps global shader values and enabled keywords in ordered containers whose std::less<>
 * comparison lets a string_view be looked up without building a std::string.
 */
#include "engine/render/ShaderGlobals.h"

namespace fern {

void ShaderGlobals::set(std::string_view name, ShaderValue value) {
    auto it = values_.find(name);
    if (it == values_.end())
        values_.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);
}

const ShaderValue* ShaderGlobals::find(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

void ShaderGlobals::enableKeyword(std::string_view keyword) {
    // Keywords are a set, not a count: after enabling one twice, a single disable turns it off.
    if (!keyword.empty()) keywords_.emplace(keyword);
}

void ShaderGlobals::disableKeyword(std::string_view keyword) {
    auto it = keywords_.find(keyword);
    if (it != keywords_.end()) keywords_.erase(it);
}

bool ShaderGlobals::isKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

}  // namespace fern
