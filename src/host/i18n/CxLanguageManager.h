#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/i18n/CxLanguageComponent.h"
#include "host/i18n/CxLanguageDatas.h"
#include "host/i18n/CxLanguageTypeList.h"

namespace fern::host::CxLanguage {

// Decides which language the game shows, loads its texts, answers text look-ups and tells the localized
// components and the scripts when a language has been (re)loaded. One instance, on a persistent scene
// object named "CxLanguageManager"; a second copy destroys its own object.
//
// Loading reads two files of the in-app resources (or of the writable folder, for a downloaded data file)
// through web requests in routines: the language list once, then the current language's texts. The choice
// of language: the stored one when it is listed and usable in the game, else the device language mapped
// through the "LangTypes" template, else "en" (also when "en" is not listed); the choice is stored.
class CxLanguageManager : public Component {
public:
    FERN_OBJECT(CxLanguageManager, Component)

    // Reports the outcome of a load; called at most once.
    using LoadCallback = std::function<void(bool)>;

    static constexpr const char* kObjectName = "CxLanguageManager";
    static constexpr const char* kTypesTemplate = "LangTypes";
    static constexpr const char* kArabic = "arab";

    CxLanguageManager();
    ~CxLanguageManager() override;

    // The instance, created on first use (null, with an error, when no engine runs).
    static CxLanguageManager* Instance();
    // Whether an instance is live; never creates one.
    static bool Valied();

    const std::string& curLangType() const { return m_languageType; }
    // Ignored when equal to the current code or when the table does not list it; otherwise it becomes
    // current, is stored, and the language is loaded again.
    void setCurLangType(const std::string& value);
    bool isArabic() const { return m_languageType == kArabic; }

    // The language list first (once it has been read it is not read again), then the current language's
    // texts. `func` hears true or false for the texts; it is not called when the language list cannot be
    // fetched or a file cannot be read (a later call tries again).
    void LoadLanguage(LoadCallback func = {});
    // A copy of `datas` replaces the language table (null: no table), then the components are told.
    void SetLanguage(const CxLanguageDatas* datas);

    void RegistComponent(CxLanguageComponent* c);
    void UnRegistComponent(CxLanguageComponent* c);

    // The current language's text ("" and a warning for a missing key; "" without a table).
    std::string GetText(std::string_view key) const;
    // Only keys of a table handed over with SetLanguage: loading fills the language list and texts only.
    bool HaveKey(std::string_view key) const;
    std::vector<std::string> TextTypes() const;
    int TextTypeCount() const;
    std::string TextTypeAtIndex(int index) const;

    // False while another function is registered.
    bool RegistLanguageHandle(lua::LuaFunctionRef handle);
    void UnRegistLanguageHandle();

    const CxLanguageDatas* languageDatas() const { return m_languageDatas.get(); }
    CxLanguageTypeList* typeList() const { return m_typeList.get(); }
    bool descLoaded() const { return _descLoaded; }
    size_t componentCount() const { return m_componentss.size(); }

    void awake() override;
    void onDestroy() override;

    // Where the current data file came from: 1 the writable (downloaded) folder, 0 the in-app resources.
    std::uint8_t LangFilePosition = 0;

private:
    static Ref<CxLanguageManager> _instance;

    // Where the two files are read from, as web request URLs. Data: also sets LangFilePosition; empty when
    // the language code cannot name a file.
    std::string descLocation() const;
    std::string dataLocation(const std::string& code);
    Routine _loadDescLanguage(LoadCallback func);
    Routine _loadDataLanguage(std::string location, LoadCallback func);
    void _loadData(LoadCallback func);
    void _initLanguageType();
    void _finish(bool result, const LoadCallback& func);
    void _languageChanged();
    bool usable(std::string_view code) const;
    CxLanguageDatas& table();

    std::unique_ptr<CxLanguageDatas> m_languageDatas;
    std::string m_languageType = "en";
    std::unique_ptr<LuaHandleNode> _handleNode;
    std::vector<Ref<CxLanguageComponent>> m_componentss;
    Ref<CxLanguageTypeList> m_typeList;
    bool _descLoaded = false;
};

}  // namespace fern::host::CxLanguage
