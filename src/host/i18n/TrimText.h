#pragma once

#include <string>
#include <string_view>

namespace fern::host::CxLanguage {

// `text` without leading and trailing white space: ASCII white space and the Unicode space characters
// (no-break space, the U+2000 block, ideographic space, line and paragraph separators, ...).
std::string_view TrimText(std::string_view text);

}  // namespace fern::host::CxLanguage
