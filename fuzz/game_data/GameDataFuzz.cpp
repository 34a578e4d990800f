// The scripts' stored record and CSV lines come from files and the key-value store: any bytes must give a
// clean answer, and a record that reads back must write the same record again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "host/core/DataManager.h"
#include "host/core/Util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fern::Log::setStderr(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    fern::host::Game::DataManager::Data record;
    std::string error;
    if (fern::host::Game::DataManager::fromJson(text, record, error)) {
        const std::string stored = fern::host::Game::DataManager::toJson(record);
        fern::host::Game::DataManager::Data again;
        if (!fern::host::Game::DataManager::fromJson(stored, again, error)) std::abort();
        if (fern::host::Game::DataManager::toJson(again) != stored) std::abort();
    }
    fern::host::Game::Util::SplitCsvLine(text);
    fern::host::Game::Util::StringToVector3(text);
    fern::host::Game::Util::CompareAppVersion(text, "1.2.3");
    return 0;
}
