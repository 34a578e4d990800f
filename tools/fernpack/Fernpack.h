#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace fern::tools {

// The resource tool's command line: `fernpack <command> <arguments...>`. Returns the process exit code: 0
// done, 1 the command failed (the reason on `err`), 2 a usage error.
int runFernpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace fern::tools
