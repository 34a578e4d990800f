#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "native/Wicket.h"

namespace fern::native {

// The host's binding class of the wicket library. The library is linked in, so every function it names is
// present; a missing export can only show as a link error, never at run time.
class WicketInterface {
public:
    static constexpr const char* LUADLL = "wicket";

    // A copy of a native string's bytes; empty for a null handle.
    static std::vector<uint8_t> CppStringToBytes(const WnCppString* ptr);
    // `len` bytes at `data` as UTF-8 text; ill-formed sequences become U+FFFD so the result is always valid.
    static std::string PtrToString(const char* data, int32_t len);
    static std::string GetBuildVersion();
};

}  // namespace fern::native
