// The script bundle path as LuaManager walks it: signature check, XXTEA deciphering, the asset bundle reader
// and the script loader's reads. Seeds in fuzz/corpus/script_bundle are enciphered with the key below.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/lua/ScriptLoader.h"
#include "host/core/ScriptBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fern::Log::setStderr(false), true);
    (void)quiet;
    static const fern::host::Xxtea::Key key = fern::host::Xxtea::FitKey("fern-key01");

    fern::host::ScriptBundle::Opened opened = fern::host::ScriptBundle::Open({data, data + size}, key);
    if (!opened.bundle) return 0;
    std::vector<std::string> names = opened.bundle->allAssetNames();
    fern::lua::ScriptLoader loader;
    loader.setBundleMode(true);
    loader.addSearchBundle("GameScripts", "Assets/GameScripts/", std::move(opened.bundle));
    const std::string prefix = "Assets/GameScripts/";
    for (const std::string& name : names) {
        if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 10) continue;
        loader.read(name.substr(prefix.size(), name.size() - prefix.size() - 10));  // drop ".lua.bytes"
    }
    loader.read("GameMain");
    loader.dispose();
    return 0;
}
