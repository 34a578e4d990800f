#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/lua/LuaFunctionRef.h"

namespace fern {
class Component;
}

namespace fern::host {
class LuaHandleNode;
}

namespace fern::host::Game {

// What the limits of the remote switches are checked against.
struct DataConfigDevice {
    std::string channel;
    std::string country;
    std::string versionCode;  // decimal digits of the application's version code
    std::string versionName;  // for the log only
    std::string platform;     // the engine's platform name, lower-cased ("android", "iphoneplayer", ...)

    // The running device's values (the Android side where it answers, the settings on a desktop).
    static DataConfigDevice Current();
};

// Remotely controlled switches ("maintenance" items) that the scripts ask by name, each limited to certain
// channels, countries, version codes and platforms. The list is an XML document from the game server; the
// last one received is cached in the persistent store under mXmlKey, and a default copy is packed into the
// application. One shared instance, a plain object: the routines that fetch the documents run on the
// component handed to GetDataConfig (the game manager).
//
// A document that is not well-formed XML changes nothing: the items in force stay, it is not cached and the
// arrival callback does not run. A well-formed document whose root is not "maintenance" has no items.
class DataConfigManager : public Object {
public:
    FERN_OBJECT(DataConfigManager, Object)

    class LimitUnit {
    public:
        virtual ~LimitUnit() = default;
        std::string mValue;  // lower-cased list, "," between entries
        std::string mName;
        std::string mId;
        virtual bool CheckUnit(const DataConfigDevice& device) const;

    protected:
        // Empty and "default" pass; otherwise the lower-cased device value must be one of the entries.
        bool checkValue(const std::string& deviceValue, std::string_view failText) const;
    };
    class ChannelLimitUnit : public LimitUnit {
    public:
        bool CheckUnit(const DataConfigDevice& device) const override;
    };
    class CountryLimitUnit : public LimitUnit {
    public:
        bool CheckUnit(const DataConfigDevice& device) const override;
    };
    class VersionLimitUnit : public LimitUnit {
    public:
        bool CheckUnit(const DataConfigDevice& device) const override;
    };
    class PlatformLimitUnit : public LimitUnit {
    public:
        bool CheckUnit(const DataConfigDevice& device) const override;
    };

    class DataStateUnit {
    public:
        std::string mId;
        std::string mDesc;
        std::string mValue;
        // In the order channel, country, version, platform.
        std::vector<std::pair<std::string, std::unique_ptr<LimitUnit>>> mLimitDict;
        std::string mData;

        // Off when a limit fails for an enabled item, on when one fails for a disabled item.
        bool CheckDataValid(const DataConfigDevice& device) const;
    };

    // Items by id, in document order.
    class DataList {
    public:
        bool add(std::unique_ptr<DataStateUnit> item);  // false for an id already present
        const DataStateUnit* find(std::string_view id) const;
        const std::vector<std::unique_ptr<DataStateUnit>>& items() const { return m_items; }
        size_t size() const { return m_items.size(); }
        void clear();

    private:
        std::vector<std::unique_ptr<DataStateUnit>> m_items;
        std::unordered_map<std::string, size_t> m_index;
    };

    static constexpr const char* kRootName = "maintenance";

    // Decodes a document into `out` (emptied first). False with the reason when the text is not well-formed
    // XML; `out` is then untouched. `device` only fills the log lines.
    static bool ParseDocument(std::string_view text, const DataConfigDevice& device, DataList& out,
                              std::string* error = nullptr);

    DataConfigManager();
    ~DataConfigManager() override;

    static DataConfigManager* Instance();
    // Drops the shared instance (a new run of the process, in tests).
    static void DestroyInstance();

    // Reads the cache (or, without one, fetches the packed default) and fetches the server's copy; both
    // fetches are routines of `obj`. Nothing happens when `obj` is gone.
    void GetDataConfig(Component* obj);
    bool RegistDataBackHandle(lua::LuaFunctionRef handle);
    void UnRegistDataBackHandle();
    bool CheckNetDataBack() const { return mNetData; }
    std::string GetConfigData(std::string_view id) const;
    bool GetConfigValue(std::string_view key) const;

    // Replaces the items with the document's (ParseDocument's rules); false, keeping the items, for text that
    // is not well-formed XML.
    bool ParseXml(std::string_view text);
    const DataList& dataList() const { return mDataList; }

    std::string mXmlKey = "DataConfig_XML_key";
    std::string mLocalDir = "DataConfig/";
    std::string mLocalFile = "local_dataconfig.xml";

private:
    std::string localSource() const;
    // Routines hold the manager weakly: it may be dropped while a request runs.
    static Routine localRoutine(Ref<DataConfigManager> self, std::string source);
    static Routine serverRoutine(Ref<DataConfigManager> self, std::string url);
    void arrived(const std::string& text);

    static std::unique_ptr<DataConfigManager> _instance;

    DataList mDataList;
    std::unique_ptr<LuaHandleNode> mHandleNode;
    bool mNetData = false;
};

}  // namespace fern::host::Game
