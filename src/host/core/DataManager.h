#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace fern::host::Game {

// The scripts' small persistent store: integer and text values under integer keys, kept as one JSON text
// under DataKey in the engine's key-value store and saved on every change.
class DataManager : public Component {
public:
    FERN_OBJECT(DataManager, Component)

    struct Data {
        std::map<int32_t, int32_t> m_intKey;
        std::map<int32_t, std::string> m_stringKey;
    };

    static std::string DataKey;

    // The shared instance, created with its persistent scene object on first use.
    static DataManager* Instance();

    void awake() override;
    void onDestroy() override;

    void SetIntData(int32_t key, int32_t value);
    void SetStringData(int32_t key, std::string value);
    int32_t IntValue(int32_t key) const;
    std::string StringValue(int32_t key) const;
    void Clean();
    void Save();

    const Data& data() const { return m_data; }

    // The stored form: {"m_intKey":{"1":5},"m_stringKey":{"2":"abc"}}, keys in ascending order.
    static std::string toJson(const Data& data);
    // False (with the reason) when the text is not JSON; a JSON value that is not such a record gives an
    // empty record. Entries with a key that is not a 32-bit decimal or a value of the wrong type are skipped.
    static bool fromJson(const std::string& text, Data& out, std::string& error);

private:
    void init();

    Data m_data;
    bool m_initialised = false;
};

}  // namespace fern::host::Game
