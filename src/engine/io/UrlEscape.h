#pragma once

#include <string>
#include <string_view>

namespace fern {

// The engine's URL escaping, as form fields are encoded: letters, digits and "-._" stay, a space becomes
// "+", every other byte "%" and two upper-case hexadecimal digits.
std::string escapeUrl(std::string_view text);

}  // namespace fern
