#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fern::tools {

// A resource folder turned into what the application packs and what the servers publish.
//
// The source folder:
//   GameScripts/**.lua      the scripts, packed into the script bundle "gamescripts.ab" (each script is the
//                           text asset Assets/GameScripts/<path>.lua.bytes), enciphered unless asked not to
//   bundles/<name>/**       one asset bundle <name>.ab (lower-cased) per folder: "x.template.json" is the
//                           template "x", "x.png" the texture "x", any other file the bytes asset of its path
//   language.json           the full language table, cut into languageDesc.bytes and language1_3_<code>.bytes
//   files/**                plain files, published under their path below files/
//   local_dataconfig.xml    the packed default of the remote data configuration (in-app only)
//   config/<name>.xml       the game server's answers to "/config?name=<name>"
//
// The output folder:
//   StreamingAssets/        the in-app resources: the manifest filesconfig_v102.bytes, every file that is
//                           not net-only, and local_dataconfig.xml
//   server/                 what `fernpack serve` publishes: configs/<hash>.bytes, assets/<name>_<hash>,
//                           update.json (the version answer) and config/<name>.xml
//   nginx/nginx.conf        an nginx configuration that publishes server/ the same way, for players
// With a signing key, server/configs/<hash>.bytes.sig holds the Ed25519 signature of the manifest's bytes.
struct BuildOptions {
    std::filesystem::path source;
    std::filesystem::path out;
    std::filesystem::path scripts;   // the scripts' folder when not SRC/GameScripts (empty: that one)
    std::filesystem::path language;  // the language table when not SRC/language.json (empty: that one)
    std::int32_t version = 1;        // the resource version announced and written into the manifest
    std::string appVersion;          // the manifest's application version
    std::string minAppVersion;       // the lowest application version the answer allows (empty: appVersion)
    std::string storeUrl;            // where the answer sends a too old application (empty: nowhere)
    std::string platform;
    std::string timeString;            // informational time text of the set
    std::vector<std::string> netOnly;  // names (or folder prefixes ending in "/") left on the server only
    bool encipherScripts = true;
    std::string xxteaKey;  // the script bundle's key, as the host's setting holds it
    std::string nginxListen;  // address:port of the nginx configuration
    std::string resPath;      // the path of the resource URL below the server ("res_v1.2/")
    std::filesystem::path signingKey;  // the private key that signs the manifest (empty: unsigned)
};

struct BuildResult {
    std::string hash;  // the manifest's hash: MD5 over its nodes' hashes
    std::int64_t size = 0;
    std::vector<std::string> lines;  // one readable line per file made
};

// Builds everything in memory, then writes it (each file replaced atomically). False with the reason in
// `error` when the source is unusable; nothing is written in that case.
bool buildResources(const BuildOptions& options, BuildResult& result, std::string& error);

}  // namespace fern::tools
