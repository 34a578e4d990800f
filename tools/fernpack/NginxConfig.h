#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fern::tools {

// What an nginx server needs to publish a build's server/ folder the way `fernpack serve` does.
struct NginxSite {
    std::string listen;           // address:port, for example 127.0.0.1:8090
    std::filesystem::path root;   // the build's server/ folder, absolute
    std::string resPath;          // the path prefix of the resource URL ("res_v1.2/"; empty: the root)
};

// A complete nginx configuration (nginx -p PREFIX -c nginx.conf, logs and temporary files below PREFIX):
// "/update" answers update.json, "/config?name=X" answers config/X.xml for names made of letters, digits,
// '_', '-' and '.' (not starting with '.', at most 128 characters; anything else is 400), and
// "/<resPath><file>" answers the build's files. Nothing else is served, symbolic links are never followed
// and slow or idle clients are dropped after short time-outs. Nullopt with the reason in *error when a value
// cannot be written into the configuration safely.
std::optional<std::string> nginxConfig(const NginxSite& site, std::string* error);

}  // namespace fern::tools
