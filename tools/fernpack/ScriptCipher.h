#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fern::tools {

// Enciphers scripts the way the host's script loader deciphers them (Base64 text of AES-256-CBC, one line):
// a single file to `dst`, or every .lua file below a folder to the same path below the folder `dst`. An
// empty script is skipped, as the host's own encoder does. False with the reason on the first failure.
bool encryptLua(const std::filesystem::path& src, const std::filesystem::path& dst,
                const std::string& password, const std::string& iv,
                std::vector<std::filesystem::path>& written, std::vector<std::filesystem::path>& skipped,
                std::string& error);

}  // namespace fern::tools
