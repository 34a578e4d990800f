/*
 * Implements the fernpack command line on top of functions that do the real work elsewhere.
 * runFernpack() picks a handler by the first argument, and each handler parses its options,
 * answers --help, checks the argument count, loads settings if it needs keys, and calls one
 * worker. Problems with the command line go through usage() and return 2, failures of the work go
 * through failed() and return 1, and success returns 0. Output goes to the streams passed in,
 * which lets tests run the tool in-process; serve() is the one handler that blocks, until a signal
 * arrives.
 */
#include "Fernpack.h"

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>

#include "FileDump.h"
#include "LanguagePack.h"
#include "ManifestSigning.h"
#include "ResourceBuild.h"
#include "ResourceServer.h"
#include "ScriptCipher.h"
#include "ToolOptions.h"
#include "engine/io/Files.h"

namespace fern::tools {

namespace {

// The texts below are also checked by the command tests, which look for fragments such as
// "commands:" and "encrypt-lua SRC DST". A new command needs a line here as well as an entry in
// the table of runFernpack().
constexpr const char* kUsage =
    "usage: fernpack <command> <arguments...>      (fernpack <command> --help for one command)\n"
    "\n"
    "commands:\n"
    "  build SRC OUT        builds a resource folder: the script bundle, asset bundles, language files,\n"
    "                       the files manifest, the in-app folder and the server layout\n"
    "  inspect FILE         prints a files manifest, an asset or script bundle or a language file as JSON\n"
    "  encrypt-lua SRC DST  enciphers a script (or a folder of scripts) for the enciphered script loader\n"
    "  serve DIR            serves a build's server/ folder on the loopback interface for development\n"
    "  language TABLE OUT   cuts a full language table (JSON) into the language files the game reads\n"
    "  keygen KEYFILE       makes an Ed25519 key pair for signing manifests (build --sign KEYFILE)\n"
    "  help                 this text\n"
    "\n"
    "Commands that need keys read the host's settings: the built-in defaults, --app DIR (its\n"
    "Data/settings.json), FERNHOST_<KEY> environment variables, then --set key=value.\n"
    "Exit codes: 0 done, 1 the command failed, 2 a usage error.\n";

// The options listed here have to agree with the sets that build() passes to the parser, as
// neither is derived from the other.
constexpr const char* kBuildUsage =
    "usage: fernpack build SRC OUT [options]\n"
    "\n"
    "SRC may hold:\n"
    "  GameScripts/**.lua     scripts, packed into gamescripts.ab (asset "
    "Assets/GameScripts/<path>.lua.bytes)\n"
    "  bundles/<name>/**      one asset bundle <name>.ab per folder: x.template.json is the template x,\n"
    "                         x.png the texture x, x.gesture.json the gesture template x (finished to\n"
    "                         32 normalised points), x.map.json the map data x (written in the host's map\n"
    "                         data layout; inspect prints it back as JSON), any other file the bytes asset\n"
    "                         of its path\n"
    "  language.json          the full language table, cut into languageDesc.bytes and "
    "language1_3_<code>.bytes\n"
    "  files/**               plain resource files, under their path below files/\n"
    "  local_dataconfig.xml   the packed default of the remote data configuration (in-app only)\n"
    "  config/<name>.xml      the game server's answer to /config?name=<name>\n"
    "OUT receives:\n"
    "  StreamingAssets/       filesconfig_v102.bytes, every file not marked --net-only, "
    "local_dataconfig.xml\n"
    "  server/                configs/<hash>.bytes, assets/<name>_<hash>, update.json, config/<name>.xml\n"
    "  nginx/nginx.conf       an nginx configuration that serves server/ to players as fernpack serve does\n"
    "\n"
    "options:\n"
    "  --version N            resource version of the set (default 1)\n"
    "  --app-version A        application version written into the manifest (default: setting app_version)\n"
    "  --min-app-version A    lowest application version the version answer allows (default: --app-version)\n"
    "  --store-url U          where the version answer sends a too old application\n"
    "  --platform P           platform name of the set (default: setting platform)\n"
    "  --time T               time text of the set (default: now, UTC)\n"
    "  --net-only NAME        leave a file (or every file below NAME ending in /) on the server only;\n"
    "                         may be given more than once\n"
    "  --scripts DIR          take the scripts from DIR instead of SRC/GameScripts\n"
    "  --language FILE        take the language table from FILE instead of SRC/language.json\n"
    "  --plain-scripts        do not encipher the script bundle\n"
    "  --nginx-listen A:P     the address of the nginx configuration (default: the server_url setting's)\n"
    "  --res-path P           the resource path it serves (default: the res_url setting's, res_v1.2/)\n"
    "  --sign KEYFILE         signs the manifest with the Ed25519 key of fernpack keygen: writes\n"
    "                         server/configs/<hash>.bytes.sig, which hosts with manifest_public_key check\n"
    "  --app DIR, --set k=v   settings (the script bundle key is xxtea_key)\n";

constexpr const char* kInspectUsage =
    "usage: fernpack inspect FILE [--app DIR] [--set k=v]\n"
    "Prints FILE as JSON: a files manifest, an asset bundle, the script bundle (deciphered with the setting\n"
    "xxtea_key when it is signed) or a language file (languageDesc.bytes or language1_3_<code>.bytes).\n";

constexpr const char* kEncryptUsage =
    "usage: fernpack encrypt-lua SRC DST [--app DIR] [--set k=v]\n"
    "Enciphers the script SRC into DST, or every .lua file below the folder SRC into the same path below\n"
    "the folder DST, with the settings crypto_password1 and crypto_iv. Empty scripts are skipped.\n";

// The default resource path is written out here and again in serve(), so a change has to be made
// in both places.
constexpr const char* kServeUsage =
    "usage: fernpack serve DIR [--port N] [--res-path P]\n"
    "Serves DIR (the server/ folder of a build) on 127.0.0.1 until interrupted:\n"
    "  /update              the body of DIR/update.json (the version answer)\n"
    "  /config?name=X       the body of DIR/config/X.xml (the remote data configuration)\n"
    "  /<P><path>           DIR/<path>: configs/<hash>.bytes and assets/<name>_<hash>\n"
    "and takes the crash-log uploads of development runs (point crash_log_url at the address):\n"
    "  POST /logservice.php?file=F&...   an error batch, stored as DIR/crash-logs/<n>_F\n"
    "  POST /crashreport.php?file=F&...  a native crash file, stored the same way\n"
    "One line is printed per request, and per upload.\n"
    "--port 0 (the default) picks a free port. The first line printed is the server's address.\n"
    "P defaults to res_v1.2/, the path of the default res_url setting; --res-path \"\" serves the root.\n";

constexpr const char* kKeygenUsage =
    "usage: fernpack keygen KEYFILE\n"
    "Makes an Ed25519 key pair for signing manifests. The private key goes to KEYFILE (PEM, readable by its\n"
    "owner only; an existing file is never replaced): keep it off the servers and give it to build --sign.\n"
    "The public key is printed as the host's setting, manifest_public_key=<64 hexadecimal digits>, and\n"
    "written to KEYFILE.pub.\n";

constexpr const char* kLanguageUsage =
    "usage: fernpack language TABLE OUT\n"
    "Cuts a full language table (JSON form) into OUT/languageDesc.bytes and one\n"
    "OUT/language1_3_<code>.bytes per language.\n";

// Prints the problem before the help text and returns the exit code, so that a handler can report
// and leave in one statement. Without a text of its own the caller gets the general help.
int usage(std::ostream& err, const std::string& problem, const char* text = kUsage) {
    err << "fernpack: " << problem << "\n\n" << text;
    return 2;
}

// Prints no help text, because the command line was understood and it was the work that failed.
int failed(std::ostream& err, const std::string& command, const std::string& reason) {
    err << "fernpack " << command << ": " << reason << "\n";
    return 1;
}

// Parses what follows the command name. `valued` names the options that take a value and `flags`
// those that stand alone. args must not be empty, which runFernpack() ensures before it calls a
// handler.
std::optional<ToolOptions> parse(const std::vector<std::string>& args, std::set<std::string> valued,
                                 std::set<std::string> flags, std::string& error) {
    // Added here for every command, so the handlers can ask for --help without declaring it.
    flags.insert("--help");
    return parseToolOptions(std::vector<std::string>(args.begin() + 1, args.end()), valued, flags, error);
}

std::optional<std::int32_t> parseInt(const std::string& text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "80x" stops at the x and is refused, as are an empty text, a
    // leading plus sign or space, and a number beyond 32 bits. A minus sign is accepted, so
    // callers check the range themselves.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The reentrant form fills the caller's structure instead of a shared static one.
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// "127.0.0.1:8090" of "http://127.0.0.1:8090/" (port 80 or 443 when the URL names none).
std::string hostAndPort(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    size_t start = scheme + 3;
    // Without a slash after the host, find returns npos. The subtraction then still gives a huge
    // count, and substr cuts that to the end of the string.
    std::string authority = url.substr(start, url.find('/', start) - start);
    // A colon alone does not prove that a port is present, because an IPv6 address has colons too.
    // "[::1]:8090" ends in a digit and is returned as it is, while "[::1]" ends in a bracket and
    // gets a port appended, giving "[::1]:80" for http.
    if (authority.find(':') != std::string::npos && authority.back() != ']') return authority;
    return authority + (url.compare(0, 5, "https") == 0 ? ":443" : ":80");
}

// "res_v1.2/" of "http://127.0.0.1:8090/res_v1.2/".
std::string urlPath(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    // The search starts behind "://", so the slashes of the scheme are not taken for the path. A
    // URL with nothing after the host gives an empty path.
    size_t slash = url.find('/', scheme + 3);
    return slash == std::string::npos ? std::string() : url.substr(slash + 1);
}

// A key that is missing and a key set to an empty value look the same to the caller.
std::string setting(const app::SettingValues& settings, const std::string& key) {
    auto it = settings.find(key);
    return it == settings.end() ? std::string() : it->second;
}

// Translates the command line into BuildOptions and leaves the building to buildResources(). An
// option given on the command line wins over the setting of the same meaning, even when its value
// is empty.
int build(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::set<std::string> valued = {"--version",  "--app-version",  "--min-app-version", "--store-url",
                                    "--platform", "--time",         "--net-only",        "--scripts",
                                    "--language", "--nginx-listen", "--res-path",        "--sign"};
    // The options that select settings are shared between commands, so they are merged in instead
    // of being listed again.
    valued.insert(kSettingOptions.begin(), kSettingOptions.end());
    auto options = parse(args, valued, {"--plain-scripts"}, error);
    if (!options) return usage(err, error, kBuildUsage);
    // Asked before the arguments are counted, so that "build --help" works without SRC and OUT.
    if (options->has("--help")) {
        out << kBuildUsage;
        return 0;
    }
    if (options->positional.size() != 2) return usage(err, "build takes SRC and OUT", kBuildUsage);
    // Settings that cannot be loaded count as a failure of the command, exit code 1, and not as a
    // usage error.
    auto settings = toolSettings(*options, error);
    if (!settings) return failed(err, "build", error);

    BuildOptions build;
    build.source = options->positional[0];
    build.out = options->positional[1];
    if (auto version = options->last("--version")) {
        auto number = parseInt(*version);
        if (!number)
            return usage(err, "--version takes a 32-bit integer, not '" + *version + "'", kBuildUsage);
        build.version = *number;
    }
    build.appVersion = options->last("--app-version").value_or(setting(*settings, "app_version"));
    // Left empty when not given. The fallback to the application version described in the help
    // text is not applied here, and the same holds for the default places of the scripts and the
    // language table.
    build.minAppVersion = options->last("--min-app-version").value_or("");
    build.storeUrl = options->last("--store-url").value_or("");
    build.platform = options->last("--platform").value_or(setting(*settings, "platform"));
    build.timeString = options->last("--time").value_or(utcNow());
    // Collects every occurrence, whereas the options read with last() yield a single value.
    build.netOnly = options->all("--net-only");
    build.scripts = options->last("--scripts").value_or("");
    build.language = options->last("--language").value_or("");
    build.encipherScripts = !options->has("--plain-scripts");
    build.xxteaKey = setting(*settings, "xxtea_key");
    build.nginxListen = options->last("--nginx-listen").value_or(hostAndPort(setting(*settings, "server_url")));
    build.resPath = options->last("--res-path").value_or(urlPath(setting(*settings, "res_url")));
    build.signingKey = options->last("--sign").value_or("");

    BuildResult result;
    if (!buildResources(build, result, error)) return failed(err, "build", error);
    // The lines are printed after the whole build has succeeded; a failed build prints only its
    // error.
    for (const std::string& line : result.lines)
        out << line << "\n";
    out << "wrote " << (build.out / "StreamingAssets").string() << " and " << (build.out / "server").string()
        << "\n";
    return 0;
}

int inspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = parse(args, kSettingOptions, {}, error);
    if (!options) return usage(err, error, kInspectUsage);
    if (options->has("--help")) {
        out << kInspectUsage;
        return 0;
    }
    if (options->positional.size() != 1) return usage(err, "inspect takes one FILE", kInspectUsage);
    auto settings = toolSettings(*options, error);
    if (!settings) return failed(err, "inspect", error);
    // Filled by inspectFile(), which also gets the script key because FILE may be an enciphered
    // bundle.
    nlohmann::json json;
    if (!inspectFile(options->positional[0], setting(*settings, "xxtea_key"), json, error))
        return failed(err, "inspect", error);
    // Indented by two spaces, with non-ASCII text left readable. The replace handler matters for
    // files with arbitrary bytes: invalid UTF-8 becomes a replacement character, where the default
    // handler would throw.
    out << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

int encryptLuaCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = parse(args, kSettingOptions, {}, error);
    if (!options) return usage(err, error, kEncryptUsage);
    if (options->has("--help")) {
        out << kEncryptUsage;
        return 0;
    }
    if (options->positional.size() != 2) return usage(err, "encrypt-lua takes SRC and DST", kEncryptUsage);
    auto settings = toolSettings(*options, error);
    if (!settings) return failed(err, "encrypt-lua", error);
    std::string password = setting(*settings, "crypto_password1");
    std::string iv = setting(*settings, "crypto_iv");
    // setting() returns an empty string for a missing key, so this one test covers both an absent
    // and an empty setting, before any script is read or written.
    if (password.empty() || iv.empty())
        return failed(err, "encrypt-lua", "the settings crypto_password1 and crypto_iv must not be empty");
    std::vector<std::filesystem::path> written, skipped;
    if (!encryptLua(options->positional[0], options->positional[1], password, iv, written, skipped, error))
        return failed(err, "encrypt-lua", error);
    for (const auto& path : written)
        out << "wrote " << path.string() << "\n";
    // Skipped scripts are reported so that a missing output file can be explained; they do not
    // change the exit code.
    for (const auto& path : skipped)
        out << "skipped empty " << path.string() << "\n";
    return 0;
}

// Starts the server, prints its address and waits for a stop signal. The order matters: signals
// are blocked before the server creates threads, the address is printed once the port is known,
// and the server is stopped before the objects its log callback refers to go away.
int serve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    // No setting options are accepted, since serving files needs no keys.
    auto options = parse(args, {"--port", "--res-path"}, {}, error);
    if (!options) return usage(err, error, kServeUsage);
    if (options->has("--help")) {
        out << kServeUsage;
        return 0;
    }
    if (options->positional.size() != 1) return usage(err, "serve takes one DIR", kServeUsage);
    int port = 0;
    if (auto text = options->last("--port")) {
        auto number = parseInt(*text);
        // parseInt() lets negative and large numbers through, so the port range is checked here.
        // Zero is valid and asks for a free port.
        if (!number || *number < 0 || *number > 65535)
            return usage(err, "--port takes a number from 0 to 65535, not '" + *text + "'", kServeUsage);
        port = *number;
    }

    // The server's threads inherit this mask, so the interrupt reaches the waiting thread below only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Has to happen before start(): a thread takes over its creator's mask at creation, and a
    // thread created earlier could receive the signal and end the process by its default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ResourceServer server;
    // Requests are answered on several threads; one line each, whole.
    std::mutex outMutex;
    // Captures the stream and the mutex by reference, so both must outlive the running server.
    auto log = [&out, &outMutex](const std::string& line) {
        std::lock_guard lock(outMutex);
        // endl flushes after each line. Standard output into a pipe is normally buffered in
        // blocks, and a reader would otherwise see nothing for a long time.
        out << line << std::endl;
    };
    // The default path is fixed here, while build() takes its own from the setting res_url. A set
    // built for another path needs --res-path to be served under it.
    if (!server.start(options->positional[0], port, options->last("--res-path").value_or("res_v1.2/"), log,
                      error)) {
        // The mask belongs to the calling thread and would outlast this function, which matters
        // when the tool runs inside another program such as the tests.
        pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
        return failed(err, "serve", error);
    }
    {
        std::lock_guard lock(outMutex);
        // Prints server.port() and not the requested port, which may be 0. The flush lets a
        // program that started this one read the address at once.
        out << "http://127.0.0.1:" << server.port() << "/" << std::endl;
    }
    int received = 0;
    // Blocks until one of the three signals is pending and consumes it, so no signal handler is
    // needed. A signal that came in since the mask was set is still pending and ends the wait
    // immediately.
    sigwait(&stopSignals, &received);
    // Stopped explicitly because `outMutex` and `log` are declared after `server` and are
    // therefore destroyed before it.
    server.stop();
    pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
    return 0;
}

int keygen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = parse(args, {}, {}, error);
    if (!options) return usage(err, error, kKeygenUsage);
    if (options->has("--help")) {
        out << kKeygenUsage;
        return 0;
    }
    if (options->positional.size() != 1) return usage(err, "keygen takes one KEYFILE", kKeygenUsage);
    const std::filesystem::path keyFile = options->positional[0];
    auto key = SigningKey::generate(keyFile, error);
    if (!key) return failed(err, "keygen", error);
    const std::string line = "manifest_public_key=" + key->publicHex();
    const std::string publicText = key->publicHex() + "\n";
    // The suffix is added to the full name, so "game.pem" gets "game.pem.pub" beside it. If this
    // write fails, the command returns 1 without printing the public key.
    if (!writeFileAtomic(keyFile.string() + ".pub", std::string_view(publicText), &error))
        return failed(err, "keygen", error);
    // The printed line has the form key=value and can be used as a setting directly; the .pub file
    // holds the hexadecimal digits alone.
    out << "wrote " << keyFile.string() << " (private: keep it secret) and " << keyFile.string() << ".pub\n"
        << line << "\n";
    return 0;
}

int language(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    // Takes no options besides --help, because cutting the table depends on no setting.
    auto options = parse(args, {}, {}, error);
    if (!options) return usage(err, error, kLanguageUsage);
    if (options->has("--help")) {
        out << kLanguageUsage;
        return 0;
    }
    if (options->positional.size() != 2)
        return usage(err, "language takes a table file and an output folder", kLanguageUsage);
    std::vector<std::filesystem::path> written;
    if (!packLanguage(options->positional[0], options->positional[1], written, error))
        return failed(err, "language", error);
    for (const auto& path : written)
        out << "wrote " << path.string() << "\n";
    return 0;
}

}  // namespace

// The entry point for the program and the tests. It needs the command name as the first element of
// args, without the program name, and passes the list on unchanged; parse() drops the command name
// later.
int runFernpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err, "no command given");
    const std::string& command = args[0];
    // Anything after a help word is ignored, so "help build" prints the general text. The help for
    // one command comes from its own --help.
    if (command == "help" || command == "--help" || command == "-h") {
        out << kUsage;
        return 0;
    }
    using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    // Built once, on the first call that gets this far. All handlers share one signature, so
    // adding a command takes a function and an entry here.
    static const std::map<std::string, Command> kCommands = {
        {"build", build}, {"inspect", inspect}, {"encrypt-lua", encryptLuaCommand},
        {"serve", serve}, {"keygen", keygen},   {"language", language}};
    auto it = kCommands.find(command);
    if (it == kCommands.end()) return usage(err, "unknown command '" + command + "'");
    return it->second(args, out, err);
}

}  // namespace fern::tools
