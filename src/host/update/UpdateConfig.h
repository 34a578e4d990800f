#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/update/FilesConfig.h"

namespace fern::host::Update_1_2 {

// File names and constants of the update scheme, and the rules that classify resource files. The host reads
// the classification from the manifest; the tool that builds manifests applies these rules.
class UpdateConfig {
public:
    static inline const std::string s_filesConfig_bytes = "filesconfig_v102.bytes";
    static inline const std::string s_filesConfig_json = "filesconfig_v102.json";
    static inline const std::string s_logFile_json = "log.json";  // reserved, unused by the host

    static constexpr std::int32_t dls_net_error = -1;
    static constexpr std::int32_t dls_process = 0;
    static constexpr std::int32_t dls_complate = 200;

    struct RequireType {
        static constexpr std::uint8_t require = 0;
        static constexpr std::uint8_t useCheck = 1;
    };
    struct ResPosition {
        static constexpr std::uint8_t PosInApp = 0;
        static constexpr std::uint8_t PosOutApp = 1;
        static constexpr std::uint8_t PosNet = 2;
    };

    // Extended resources in their order (index = a node's property), trimmed and lower-cased; and the
    // extended resources that are nevertheless required (none).
    static std::vector<std::string> s_ExtendRes;
    static std::vector<std::string> s_RequireInExtend;

    // Fills both lists anew (calling it twice gives the same lists).
    static void InitExtendRes();
    // property = index of the lower-cased name in the extended list, or -1; requireType = useCheck for an
    // extended file that is not required, else require.
    static void ResetResProperty(FilesConfig::FileNode& node);
    static bool ExtendRes(std::string_view fileName);
    // The packed files to copy to the writable folder at first start.
    static std::vector<std::string> DecompressRes();
};

}  // namespace fern::host::Update_1_2
