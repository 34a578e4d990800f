/*
 * Builds the text of an nginx configuration that serves a finished build as static files.
 * nginxConfig first checks the three values that come from outside, each by the rule for the place
 * where it will stand, then appends the directives in order. Nothing is escaped later, so a new
 * value placed in the text needs a check of its own.
 */
#include "NginxConfig.h"

#include <cctype>

namespace fern::tools {

namespace {

bool safeListen(const std::string& listen) {
    if (listen.empty() || listen.size() > 64) return false;
    for (char c : listen)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != ':' && c != '[' && c != ']' &&
            c != '-')
            return false;
    return true;
}

// Characters that end or change a quoted nginx value, or a variable inside one.
bool safeQuoted(const std::string& text) {
    // Spaces pass because the value is quoted. The cast matters for UTF-8 names: as a signed char,
    // a byte above 0x7f would be negative and count as a control character.
    for (char c : text)
        if (c == '"' || c == '\\' || c == '$' || c == ';' || c == '{' || c == '}' ||
            static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Empty means the files are served from the top level. Otherwise "v1/res/" passes, while "/v1/",
// "v1" and "../v1/" fail: the leading slash is added by the location line, and the closing one has
// to match the slash that ends the alias.
bool safeResPath(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.back() != '/' || path.find("..") != std::string::npos) return false;
    for (char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

}  // namespace

std::optional<std::string> nginxConfig(const NginxSite& site, std::string* error) {
    // `error` may be null; the reason is then dropped and the caller sees just the empty optional.
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!safeListen(site.listen)) return fail("the nginx listen address '" + site.listen + "' is not address:port");
    std::string root = site.root.generic_string();
    if (!site.root.is_absolute() || !safeQuoted(root))
        return fail("the served folder " + root + " must be an absolute path without quotes, '$', ';' or braces");
    if (!safeResPath(site.resPath)) return fail("the resource path '" + site.resPath + "' is not a plain relative folder");
    // The alias below needs the closing slash, or the rest of the request path would be glued to
    // the folder's name.
    if (root.back() != '/') root += '/';

    std::string c;
    c += "# Serves a fernpack build to players: the version answer, the data configurations and the resource\n";
    c += "# files, as static files. Written by fernpack build; start it with\n";
    c += "#   nginx -p <this folder> -c nginx.conf -e logs/error.log\n";
    c += "# (make the folders logs/ and temp/ first), or copy the server block into a site of your own.\n";
    c += "worker_processes auto;\n";
    c += "pid nginx.pid;\n";
    c += "error_log logs/error.log;\n";
    c += "events {\n    worker_connections 1024;\n}\n";
    c += "http {\n";
    c += "    access_log logs/access.log;\n";
    // Relative paths are resolved against the folder given with -p, so nginx needs no system
    // directories for its temporary files.
    c += "    client_body_temp_path temp/body;\n    proxy_temp_path temp/proxy;\n";
    c += "    fastcgi_temp_path temp/fastcgi;\n    uwsgi_temp_path temp/uwsgi;\n    scgi_temp_path temp/scgi;\n";
    c += "    default_type application/octet-stream;\n";
    c += "    sendfile on;\n    tcp_nopush on;\n";
    c += "    server_tokens off;\n";
    // Idle and slow clients must not hold connections that players need.
    c += "    keepalive_timeout 15s;\n    client_header_timeout 10s;\n    client_body_timeout 10s;\n";
    c += "    send_timeout 30s;\n    client_max_body_size 1k;\n";
    c += "    server {\n";
    c += "        listen " + site.listen + ";\n";
    c += "        root \"" + root + "\";\n";
    // With this setting nginx refuses a file when any part of its path is a symbolic link, and
    // that includes the folders leading to the root.
    c += "        disable_symlinks on;\n";
    c += "        location = /update {\n            default_type application/json;\n";
    c += "            try_files /update.json =404;\n        }\n";
    c += "        location = /config {\n";
    // The name comes from the query and becomes part of a path. Slashes are not allowed and the
    // first character cannot be a dot, so it stays one file inside config/. The quotes are
    // required because the pattern contains braces.
    c += "            if ($arg_name !~ \"^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,127}$\") {\n                return 400;\n            }\n";
    c += "            default_type text/xml;\n";
    c += "            try_files /config/$arg_name.xml =404;\n        }\n";
    if (site.resPath.empty()) {
        c += "        location /configs/ {\n        }\n";
        c += "        location /assets/ {\n        }\n";
    } else {
        // The alias swaps the prefix for the root: with "v1/res/" and the root /srv/build/, a
        // request for /v1/res/assets/a reads /srv/build/assets/a.
        c += "        location /" + site.resPath + " {\n";
        c += "            alias \"" + root + "\";\n        }\n";
    }
    // nginx picks the longest matching prefix, so this catches just the requests that no other
    // location takes.
    c += "        location / {\n            return 404;\n        }\n";
    c += "    }\n}\n";
    return c;
}

}  // namespace fern::tools
