#pragma once

#include <string>

namespace fern {

// The calling thread's stack as text, one frame a line, innermost first, without this function's own frame
// and `skip` more. A frame reads "binary(symbol+offset) [address]"; names show only for symbols the program
// exports, the others can be resolved with addr2line. Empty when the system cannot walk the stack. Safe to
// call from a terminate handler (it allocates, but takes no lock of ours).
std::string currentStackTrace(int skip = 0);

}  // namespace fern
