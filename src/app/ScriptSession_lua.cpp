/*
 * Publishes the session to Lua as the global tables `fernhost` and `fernhost.sdk`, plus the `arg`
 * table. Most entries turn script values into C++ arguments, fill in defaults and pass the call to
 * a ScriptSession method or a simulator; the rest read engine or process state directly. Results
 * go back as plain lists and maps of strings or numbers, so a script needs no extra classes to
 * read them.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ProcessStats.h"
#include "app/ScriptSession.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"
#include "engine/lua/Class.h"
#include "host/update/ABNode.h"
#include "engine/lua/Registry.h"
#include "host/HostBindings.h"

namespace fern::app {

// Called once by the constructor, before the state starts. The functions keep `this` and the raw
// state pointer, so they are valid only while the session lives; its destructor closes the state,
// and the class cannot be copied.
void ScriptSession::bindScriptApi() {
    lua_State* L = lua_.get();
    lua::StaticClass<ScriptSession>(L, "fernhost")
        .function("step",
                  [this](double dt, std::optional<int> frames) {
                      // Without a count one frame runs. A negative count is refused here because
                      // the loop in ScriptSession::step would silently run no frames for it.
                      int n = frames.value_or(1);
                      if (n < 0) throw std::runtime_error("fernhost.step needs a frame count of 0 or more");
                      step(dt, n);
                  })
        .function("loadScene", [this](std::string name) { loadScene(name); })
        .function("pointer", [this](std::string phase, float x, float y,
                                    std::optional<int> id) { pointer(phase, x, y, id.value_or(0)); })
        .function("logs",
                  [this] {
                      std::vector<std::map<std::string, std::string>> entries;
                      // takeLogs() empties the buffer, so a second call returns only what was
                      // logged after the first.
                      for (LogEntry& e : takeLogs())
                          entries.push_back({{"level", logLevelName(e.level)}, {"text", std::move(e.text)}});
                      return entries;
                  })
        .function("screen", [this](int width, int height) { setScreen(width, height); })
        // An asset bundle file opened as the resource manager opens downloaded ones (nil, logged, when it
        // cannot be read).
        .function("loadBundle",
                  [](std::string file) -> std::unique_ptr<host::Game::ABNode> {
                      AssetBundleLoad load = AssetBundle::loadFromFile(file);
                      if (!load) {
                          // A failed load does not raise: the script gets nil and finds the reason
                          // through fernhost.logs().
                          Log::error("fernhost.loadBundle: " + load.error);
                          return nullptr;
                      }
                      // The node takes over the bundle, and the returned unique_ptr passes the
                      // node's ownership to the binding.
                      return std::make_unique<host::Game::ABNode>(std::move(load.bundle));
                  })
        .function("screenshot", [this](std::string file) { screenshot(file); })
        .function("drawCalls", [this] { return drawCalls(); })
        .function("profile", [](bool on) { FrameProfiler::setEnabled(on); })
        .function("frameProfile",
                  [] {
                      std::map<std::string, double> ms;
                      // Seconds become milliseconds: an entry of 0.004 s is reported as 4.
                      for (const FrameProfiler::Entry& e : FrameProfiler::lastFrame())
                          ms[std::string(e.name)] = e.seconds * 1000.0;
                      return ms;
                  })
        // What the soak test bounds: the script heap, the live scene objects, open files, resident memory.
        .function("stats",
                  [this, L] {
                      // One reading serves both open_files and resident_kb, so the two belong to
                      // the same moment.
                      const ProcessStats process = readProcessStats();
                      std::map<std::string, double> stats;
                      // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the remaining bytes:
                      // 2048 and 512 make 2048.5. No collection runs first, so garbage not yet
                      // collected is counted.
                      stats["lua_kb"] = lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0;
                      stats["objects"] = static_cast<double>(engine_.world().objectCount());
                      stats["open_files"] = static_cast<double>(process.openFiles);
                      stats["resident_kb"] = static_cast<double>(process.residentKB);
                      // Tells the script when resident_kb is no sign of a leak. It is 1 or 0
                      // because every value in this map is a number.
                      stats["sanitized"] = kAddressSanitized ? 1.0 : 0.0;
                      return stats;
                  })
        .function("download",
                  [this](std::string manifestFile, lua::LuaFunctionRef listener) {
                      download(manifestFile, std::move(listener));
                  })
        .function("classes", [L] {
            // The bound script API, for tools and for tests that walk all of it.
            std::vector<std::map<std::string, std::vector<std::string>>> classes;
            // Collects the keys of one member table, sorted so that the listing does not depend on
            // the container's order.
            auto names = [](const auto& members) {
                std::vector<std::string> out;
                for (const auto& [name, member] : members)
                    out.push_back(name);
                std::sort(out.begin(), out.end());
                return out;
            };
            // Read when the script calls, so classes bound after this function are listed as well.
            for (const auto& info : lua::StateData::of(L).classes()) {
                // The map's values are all string lists, so even the name and the kind arrive as
                // lists of one: a script reads name[1], not name.
                classes.push_back({{"name", {info->name}},
                                   {"kind", {info->kind == lua::ClassKind::Object ? "object" : "value"}},
                                   {"methods", names(info->methods)},
                                   {"statics", names(info->statics)},
                                   {"properties", names(info->properties)},
                                   {"staticProperties", names(info->staticProperties)}});
            }
            return classes;
        });
    // Tools and tests drive the gesture recognizer, which game scripts cannot reach.
    host::bindGestureTools(L, "fernhost");
    host::bindCxMath2D(L, "fernhost.CxMath2D");

    // The simulated SDKs: outcomes queued for later calls, events sent on command (both arrive on later
    // frames), the desktop's network reachability, and the purchases made so far.
    using Fields = std::optional<std::map<std::string, std::string>>;
    // Turns the optional Lua table into SdkFields; an omitted table becomes an empty set of
    // fields.
    auto fields = [](const Fields& f) {
        SdkFields out;
        if (f) out.insert(f->begin(), f->end());
        return out;
    };
    lua::StaticClass<SdkSimulators>(L, "fernhost.sdk")
        .function("queue", [this, fields](std::string service, std::string kind, Fields f) {
            // sdk() is asked at each call, so without simulators the function exists but raises
            // when used.
            return sdk().queueOutcome(service, kind, fields(f));
        })
        .function("emit", [this, fields](std::string service, std::string event, Fields f) {
            return sdk().inject(service, event, fields(f));
        })
        .function("network", [this](std::string name) { setNetwork(name); })
        .function("pending", [this] { return static_cast<int>(sdk().schedule().pending()); })
        .function("purchases", [this] {
            // Copies the purchases into fresh maps, so a script that changes the result does not
            // touch the simulator's record.
            std::vector<std::map<std::string, std::string>> out;
            for (const PaymentSimulator::Purchase& p : sdk().payment().purchases())
                out.push_back({{"product", p.productId}, {"extend", p.extend}, {"order", p.orderId}});
            return out;
        });

    // arg[0] is the file, arg[1..] its arguments, as the stand-alone Lua interpreter sets them.
    lua::Stack<std::vector<std::string>>::push(L, args_);
    lua::Stack<std::string>::push(L, file_.string());
    // The table sits at -2 because the file name is on top. This call pops the name and
    // lua_setglobal pops the table, so the stack ends as it began.
    lua_rawseti(L, -2, 0);
    lua_setglobal(L, "arg");
}

}  // namespace fern::app
