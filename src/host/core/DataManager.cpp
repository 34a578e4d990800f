/*
 * Holds the scripts' values in two in-memory maps and mirrors them to Prefs as one JSON text. The
 * text is read once, when awake() accepts the component and calls init(); after that reads come
 * from the maps, and every change rewrites the whole text through Save(). The reference s_instance
 * decides which component is the shared one: awake() claims it, onDestroy() gives it up, and
 * Instance() creates an object when nobody holds it.
 */
#include "host/core/DataManager.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Prefs.h"

namespace fern::host::Game {

// Read afresh on each load and save, so changing it after init() sends the next Save() to a
// different entry without loading what is there.
std::string DataManager::DataKey = "_GameData";

namespace {

Ref<DataManager> s_instance;

// The whole text has to be consumed: "12" and "-3" pass, while "12a", "+5", " 7" and "2147483648"
// fail.
bool parseKey(const std::string& text, int32_t& key) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, key);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool toInt32(const nlohmann::json& value, int32_t& out) {
    // Unsigned values are tested first because is_number_integer() is also true for them, and
    // reading 18446744073709551615 as int64_t would give -1, which passes the range check below.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(value.get<uint64_t>());
        return true;
    }
    if (!value.is_number_integer()) return false;
    const int64_t v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

std::string quoted(const std::string& text) {
    // Texts that are not valid UTF-8 are kept readable instead of failing the save.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Returns null when no engine is running, so callers have to check.
DataManager* DataManager::Instance() {
    if (DataManager* existing = s_instance.get()) return existing;
    if (!Engine::current()) {
        Log::error("DataManager.Instance: no engine is running");
        return nullptr;
    }
    SceneObject* object = SceneObject::create("DataManager");
    Engine::current()->scenes().dontDestroyOnLoad(object);
    auto* manager = object->addComponent<DataManager>();
    // The component may have refused to live (another instance won); the survivor is the answer.
    if (DataManager* winner = s_instance.get()) return winner;
    return manager;
}

// The first component to wake claims s_instance and loads the data. A later copy returns before
// init(), so it neither reads nor writes the store.
void DataManager::awake() {
    if (DataManager* other = s_instance.get(); other && other != this) {
        Log::warning("DataManager already exists; the new copy destroys its own object");
        Engine::current()->world().destroy(sceneObject());
        return;
    }
    s_instance = Ref<DataManager>(this);
    init();
}

void DataManager::onDestroy() {
    // Only the holder clears the reference; the destruction of a refused copy must not drop the
    // surviving instance.
    if (s_instance.get() == this) s_instance = Ref<DataManager>();
}

// Leaves both the maps and the stored text in a usable state. A missing key, unreadable text or a
// stored null ends with an empty record being saved at once; otherwise the parsed record is taken
// over.
void DataManager::init() {
    m_initialised = true;
    Prefs& prefs = Prefs::shared();
    if (!prefs.hasKey(DataKey)) {
        m_data = {};
        Save();
        return;
    }
    const std::string text = prefs.getString(DataKey);
    std::string error;
    Data parsed;
    if (!fromJson(text, parsed, error)) {
        // Keeping the unreadable text aside means the scripts start afresh without the old values being gone.
        const std::string aside = DataKey + ".corrupt";
        // Has to come before the Save() below, which overwrites the entry under DataKey. That
        // Save() also flushes this copy. A later unreadable text replaces an earlier one kept
        // here.
        prefs.setString(aside, text);
        Log::error("DataManager: the stored data under " + DataKey + " is not JSON (" + error +
                   "); it was kept under " + aside + " and the store starts empty");
        m_data = {};
        Save();
        return;
    }
    // Other JSON that is not an object, such as an array, also arrives here as an empty record,
    // but its text stays stored until the next change.
    m_data = std::move(parsed);
    // A stored null holds no record: the empty one is saved at once, as for an empty store.
    if (nlohmann::json::parse(text, nullptr, false).is_null()) Save();
}

void DataManager::SetIntData(int32_t key, int32_t value) {
    m_data.m_intKey[key] = value;
    Save();
}

void DataManager::SetStringData(int32_t key, std::string value) {
    m_data.m_stringKey[key] = std::move(value);
    Save();
}

// A missing key reads as 0, so it cannot be told from a stored 0; StringValue() does the same with
// an empty string.
int32_t DataManager::IntValue(int32_t key) const {
    auto it = m_data.m_intKey.find(key);
    return it == m_data.m_intKey.end() ? 0 : it->second;
}

std::string DataManager::StringValue(int32_t key) const {
    auto it = m_data.m_stringKey.find(key);
    return it == m_data.m_stringKey.end() ? std::string() : it->second;
}

void DataManager::Clean() {
    m_data = {};
    Save();
}

void DataManager::Save() {
    Prefs& prefs = Prefs::shared();
    prefs.setString(DataKey, toJson(m_data));
    prefs.save();
}

// Written by hand so that the integer keys come out in the map's numeric order. They are quoted
// because JSON object names must be strings; text values go through quoted() for escaping.
std::string DataManager::toJson(const Data& data) {
    std::string out = "{\"m_intKey\":{";
    bool first = true;
    for (const auto& [key, value] : data.m_intKey) {
        if (!first) out += ',';
        first = false;
        out += '"' + std::to_string(key) + "\":" + std::to_string(value);
    }
    out += "},\"m_stringKey\":{";
    first = true;
    for (const auto& [key, value] : data.m_stringKey) {
        if (!first) out += ',';
        first = false;
        out += '"' + std::to_string(key) + "\":" + quoted(value);
    }
    out += "}}";
    return out;
}

// Clears the output first, so a failure never leaves old entries in it. The two sections are read
// independently: one that is missing or is not an object simply stays empty.
bool DataManager::fromJson(const std::string& text, Data& out, std::string& error) {
    out = {};
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    if (!root.is_object()) return true;
    int skipped = 0;
    if (auto ints = root.find("m_intKey"); ints != root.end() && ints->is_object()) {
        for (const auto& [name, value] : ints->items()) {
            int32_t key = 0;
            int32_t number = 0;
            if (!parseKey(name, key) || !toInt32(value, number)) {
                ++skipped;
                continue;
            }
            // Names such as "07" and "7" parse to the same key; the one visited last wins.
            out.m_intKey[key] = number;
        }
    }
    if (auto strings = root.find("m_stringKey"); strings != root.end() && strings->is_object()) {
        for (const auto& [name, value] : strings->items()) {
            int32_t key = 0;
            if (!parseKey(name, key) || !value.is_string()) {
                ++skipped;
                continue;
            }
            out.m_stringKey[key] = value.get<std::string>();
        }
    }
    // Skipped entries are not in the record, so the next Save() removes them from the store as
    // well.
    if (skipped > 0)
        Log::warning("DataManager: skipped " + std::to_string(skipped) +
                     " stored entries with a bad key or value");
    return true;
}

}  // namespace fern::host::Game
