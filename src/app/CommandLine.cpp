/*
 * Turns the argument list into a CommandLine, or into an error text at the first argument it
 * cannot accept. One loop walks the arguments from left to right, and options that need a value
 * pull it from the same list, which moves the loop index on. Nothing is carried out here: settings
 * are collected as key and value pairs in the order given, and the caller acts on the result. The
 * usage text is kept beside the parser because the two must agree.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace fern::app {

// The text is a raw string, so line breaks and indentation print as they stand, and a closing
// parenthesis directly followed by a double quote would end it early. The defaults it names repeat
// the initial values in CommandLine, such as "demo" and json: change both together.
const char* usageText() {
    return R"(usage: fernhost [options]
       fernhost [options] --exec FILE.lua [ARGS...]
       fernhost [options] --api [--format json|luals]

Runs a fernhost application folder: loads its settings and its entry scene "Main", then runs frames until the
application quits.

options:
  --app DIR          the application folder (default: demo). It holds Data/settings.json, Data/Scenes/,
                     Data/Resources/ and the writable folder WritablePath/.
  --headless         no window: the screen size comes from the settings screen_width and screen_height.
                     Without it a resizable window of that size opens (the screen follows the window).
  --render DEVICE    gl (OpenGL; headless on EGL's surfaceless platform) or null (draws nothing): the
                     setting `render`. Default: gl in a window, null headless.
  --screenshot FILE  write the last frame drawn to FILE (PNG) when the run ends (needs the gl device).
  --screenshot-on TEXT FILE
                     write the frame drawn right after the first log line containing TEXT to FILE (PNG);
                     repeatable. A run that never logs TEXT exits 1.
  --frames N         run N frames, then quit cleanly (exit code 0).
  --watch            reload loose scripts that change on disk while the game runs (edit-resource mode; the
                     same as --set watch_scripts=1).
  --set KEY=VALUE    override a setting (repeatable). Settings are read from the built-in defaults, then
                     Data/settings.json, then FERNHOST_<KEY> environment variables, then --set.
  --exec FILE.lua    run one Lua file in a script state with every binding registered (no boot), with the
                     global `arg` holding ARGS (arg[0] is the file). Prints go to standard output. Exit code 0
                     when the file returns normally, 1 with the error and its traceback when it raises.
                     The table `fernhost` drives the engine deterministically:
                       fernhost.step(dt [, n])        run n frames (default 1) of exactly dt seconds
                       fernhost.loadScene(name)       load a scene of the application folder, return after
                                                      the swap
                       fernhost.pointer(phase, x, y [, id])
                                                      inject pointer input ("down", "move", "up", "cancel")
                       fernhost.logs()                the log entries {level=, text=} since the last call
                       fernhost.screen(w, h)          set the headless screen size
                       fernhost.loadBundle(file)      open an asset bundle file as a Game.ABNode (nil when
                                                      it cannot be read)
                       fernhost.screenshot(file)      write the last frame drawn to a PNG file (gl)
                       fernhost.drawCalls()           draw calls of the last frame (0 on null)
                       fernhost.profile(on)           time the parts of every frame from now on (or stop)
                       fernhost.frameProfile()        the last frame's parts {name = milliseconds}: the
                                                      per-frame calls of each component type, engine
                                                      services, frame hooks, rendering, routines, starts
                       fernhost.stats()               {lua_kb=, objects=, open_files=, resident_kb=,
                                                      sanitized=} (sanitized 1: AddressSanitizer build)
                       fernhost.download(manifest, f) download every file of a manifest file from res_url
                                                      in the background; f hears it as a resource listener
                       fernhost.CxMath2D              the plane geometry library (tools only)
                       fernhost.classes()             every bound class: name, kind and member names
                     and fernhost.sdk drives the simulated vendor SDKs (events come on later frames):
                       fernhost.sdk.queue(service, kind [, fields])
                                                      queue an outcome: "topon", "max", "max_interstitial"
                                                      with "load" or "show", "payment" with "pay",
                                                      "facebook" with "login" or "share"
                       fernhost.sdk.emit(service, event [, fields])
                                                      send one SDK event ("topon", "max", "max_rewarded",
                                                      "max_interstitial", "payment")
                       fernhost.sdk.network(name)     reachability: "none", "wifi" or "cellular"
                       fernhost.sdk.purchases()       the purchases made {product=, extend=, order=}
                       fernhost.sdk.pending()         how many SDK events wait for a frame
                     and offers the stroke-gesture classes game scripts do not get: fernhost.Gesture,
                     fernhost.GestureTemplate (new, FromJson, LoadAll(bundle file)), fernhost.GestureNormalizer
                     and fernhost.GestureRecognizer.new(templates [, maxMatchDistance]).
  --api              print the script API: every class, method (overloads with argument types), property
                     (read-only or writable), static member, metamethod, enum and global table the bindings
                     register in the --exec script state, read from the registrations themselves.
  --format F         the --api format: json (default) or luals (annotations for the Lua language server).
  --help             print this text.

exit codes: 0 success, 1 script error (--exec), 2 bad command line, application folder or settings file.
)";
}

namespace {

// Accepts a whole number from 0 up that fits a long. Text such as "-1" parses but is turned down
// by the range test.
bool parseFrames(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The end pointer must reach the end of the text: "12x" parses as 12 but stops at the x, so it
    // is refused. Empty text and numbers too large for a long are reported through ec.
    return ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

// Options that hold a single value keep the last one given, while --set and --screenshot-on add an
// entry each time. A caller must look at error before using the options, since a failed parse
// still returns what was read up to that point.
CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    CommandLine& o = result.options;
    // Stores the message and hands back the whole result, so each failing branch can report and
    // leave in one statement.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value of the current option and steps the index past it,
        // so the loop does not read it as an option. It returns false at the end of the list. The
        // value is not inspected: in "--app --headless" the folder is "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line still gives an error.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--watch") {
            // Shorthand for a setting: it joins the same ordered list as --set.
            o.sets.emplace_back("watch_scripts", "1");
        } else if (a == "--app") {
            if (!value(v)) return fail("--app needs a folder");
            o.appDir = v;
            // Recorded separately because naming "demo" differs from leaving it out: resolveAppDir
            // uses a given folder as it stands and looks for the demo only when none was given.
            o.appDirGiven = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !parseFrames(v, n)) return fail("--frames needs a whole number of frames");
            o.frames = n;
        } else if (a == "--render") {
            if (!value(v) || (v != "gl" && v != "null")) return fail("--render needs gl or null");
            // Checked here, unlike a render value passed through --set, which goes into the list
            // as it is.
            o.sets.emplace_back("render", v);
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a PNG file");
            o.screenshot = v;
        } else if (a == "--screenshot-on") {
            std::string file;
            // The order of the calls matters, as each one consumes an argument: the text first,
            // then the file. An empty text is refused because it would be found in every log line,
            // making the picture due at once.
            if (!value(v) || v.empty() || !value(file) || file.empty())
                return fail("--screenshot-on needs a text and a PNG file");
            o.screenshotsOn.emplace_back(v, file);
        } else if (a == "--set") {
            if (!value(v)) return fail("--set needs KEY=VALUE");
            auto eq = v.find('=');
            // A missing equals sign and an empty key are both refused, so "=1" fails.
            if (eq == std::string::npos || eq == 0) return fail("--set needs KEY=VALUE, got '" + v + "'");
            // Splits at the first equals sign only: "a=b=c" gives key "a" and value "b=c". "a=" is
            // valid and gives an empty value.
            o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--api") {
            o.api = true;
        } else if (a == "--format") {
            if (!value(v) || (v != "json" && v != "luals")) return fail("--format needs json or luals");
            // Accepted without --api too; it is then merely stored.
            o.apiFormat = v;
        } else if (a == "--exec") {
            if (!value(v)) return fail("--exec needs a Lua file");
            o.execFile = v;
            // The index already stands on the Lua file, so everything after it belongs to the
            // script. For "--headless --exec t.lua --frames 3" the script gets "--frames" and "3",
            // and no frame limit is set.
            o.execArgs.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            // Ends option parsing, so the program's own options must come before --exec.
            break;
        } else {
            return fail("unknown option '" + a + "' (see fernhost --help)");
        }
    }
    // Reached only when --api stands before --exec; after it, --api is an argument of the script.
    if (o.api && o.execFile) return fail("--api and --exec cannot be used together");
    return result;
}

}  // namespace fern::app
