/*
 * Picks the game's language, fetches its texts and passes changes on to components, a script
 * function and the Java side. LoadLanguage fetches the language list first, because the stored or
 * device code is checked against it. _loadData then settles the code, turns it into a location and
 * starts the text fetch, and _finish tells the listeners on success before it calls the caller's
 * callback. Both fetches are routines that resume after a web request and share the table in
 * m_languageDatas. Listeners may destroy the manager, so code that uses members after telling them
 * checks a Ref to it first.
 */
#include "host/i18n/CxLanguageManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebRequest.h"
#include "host/core/AndroidInterface.h"
#include "host/core/GameConfig.h"
#include "host/i18n/CxLanguageComponent.h"
#include "host/i18n/CxLanguageConfig.h"
#include "host/i18n/CxLanguageFonts.h"
#include "host/i18n/CxLanguageTypeList.h"
#include "host/i18n/LanguageComponents.h"
#include "host/platform/PlatformInterface.h"
#include "host/update/BitRecover.h"
#include "host/update/UGFileUtil.h"

namespace fern::host::CxLanguage {

namespace {

using Config = CxLanguageConfig;

// The authoring editor reads the files its tools cut, in the data folder.
bool editorFiles() {
    Engine* engine = Engine::current();
    return engine && engine->application().isEditor() && GameConfig::UseEditResouce();
}

// Call only when editorFiles() is true, because the current engine is dereferenced here without a
// check.
std::string editorUrl(const std::string& relative) {
    return "file://" + UGFileUtil::Combine(Engine::current()->application().dataPath(), relative);
}

// Desktop players give the writable folder's "URL form" as a bare path, which a web request cannot fetch.
std::string asUrl(std::string location) {
    // A location that already has a scheme passes unchanged; a bare path such as /save/x gets the
    // prefix.
    if (location.find("://") == std::string::npos) location = "file://" + location;
    return location;
}

const char* boolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace

Ref<CxLanguageManager> CxLanguageManager::_instance;

CxLanguageManager::CxLanguageManager() : m_languageDatas(std::make_unique<CxLanguageDatas>()) {}
CxLanguageManager::~CxLanguageManager() = default;

CxLanguageManager* CxLanguageManager::Instance() {
    if (_instance.alive()) return _instance.get();
    if (!Engine::current()) {
        Log::error("CxLanguageManager.Instance: no engine is running");
        return nullptr;
    }
    SceneObject* object = SceneObject::create(kObjectName);
    // The new component sets _instance in its awake, so the result is read back from there and is
    // null if that did not happen.
    object->addComponent<CxLanguageManager>();
    return _instance.alive() ? _instance.get() : nullptr;
}

bool CxLanguageManager::Valied() {
    return _instance.alive();
}

void CxLanguageManager::awake() {
    // A second copy stops before it touches shared state, so the first one keeps its type list and
    // listeners.
    if (_instance.alive() && _instance.get() != this) {
        sceneObject()->world().destroy(sceneObject());
        return;
    }
    Engine& engine = *Engine::current();
    sceneObject()->setName(kObjectName);
    engine.scenes().dontDestroyOnLoad(sceneObject());
    // Set before the template is instantiated and the fonts start up, so that anything they run
    // which asks for Instance() gets this manager instead of creating another.
    _instance = this;

    registerLanguageComponents();
    std::string error;
    if (Template* types = engine.resources().loadTemplate(kTypesTemplate, &error)) {
        // A missing list does not stop the start-up: _initLanguageType skips the device step while
        // m_typeList is empty.
        if (SceneObject* list = instantiate(engine, *types, transform(), &error))
            m_typeList = list->getComponent<CxLanguageTypeList>();
        if (!m_typeList)
            Log::warning(std::string("CxLanguageManager: no CxLanguageTypeList from ") + kTypesTemplate +
                         (error.empty() ? std::string() : ": " + error));
    } else {
        Log::warning("CxLanguageManager: " + error + "; the device language is not consulted");
    }
    CxLanguageFonts::Init();
}

void CxLanguageManager::onDestroy() {
    // A duplicate that awake has destroyed must not clear the reference to the real instance.
    if (_instance.get() == this) _instance = nullptr;
    UnRegistLanguageHandle();
}

void CxLanguageManager::setCurLangType(const std::string& value) {
    if (value == m_languageType) return;
    // Without a table there is nothing to check against, so the value is accepted.
    if (m_languageDatas && !m_languageDatas->HaveType(value)) return;
    m_languageType = value;
    // Stored before loading, because _initLanguageType reads the code back from the store;
    // otherwise the load would return to the previous language.
    Prefs::shared().setString(Config::s_gameLangKey, m_languageType);
    LoadLanguage();
}

CxLanguageDatas& CxLanguageManager::table() {
    // Loading without a table (SetLanguage(nil) took it away) starts a new one.
    if (!m_languageDatas) m_languageDatas = std::make_unique<CxLanguageDatas>();
    return *m_languageDatas;
}

void CxLanguageManager::LoadLanguage(LoadCallback func) {
    if (_descLoaded) {
        _loadData(std::move(func));
        return;
    }
    startRoutine(_loadDescLanguage(std::move(func)));
}

std::string CxLanguageManager::descLocation() const {
    if (editorFiles()) return editorUrl(Config::s_descBytesPath);
    return UGFileUtil::Combine(UGFileUtil::ResPath_InApp_WWW(), Config::s_byteDescTmpFile);
}

// A downloaded file wins over the packaged one. The editor path and a refused code leave
// LangFilePosition as it was.
std::string CxLanguageManager::dataLocation(const std::string& code) {
    // The code comes from the language list or the store: it must not be able to point anywhere else.
    if (!Config::IsFileSafeCode(code)) {
        Log::error("load language file: the language code '" + code + "' cannot name a file");
        return {};
    }
    if (editorFiles()) return editorUrl(Config::Format(Config::s_unitBytesPath, code));
    const std::string name = Config::Format(Config::s_byteTmpFile, code);
    // The existence test needs the plain path, while the request below needs the URL form of the
    // same folder.
    if (UGFileUtil::ExistsFile(UGFileUtil::Combine(UGFileUtil::ResPath_OutApp(), name))) {
        LangFilePosition = 1;
        return asUrl(UGFileUtil::Combine(UGFileUtil::ResPath_OutApp_WWW(), name));
    }
    LangFilePosition = 0;
    return UGFileUtil::Combine(UGFileUtil::ResPath_InApp_WWW(), name);
}

// The callback is taken by value because the routine outlives its caller; a reference would dangle
// after the wait.
Routine CxLanguageManager::_loadDescLanguage(LoadCallback func) {
    const std::string location = descLocation();
    Log::info("_loadDescLanguage:" + location);
    std::unique_ptr<WebRequest> request = WebRequest::get(location);
    request->send();
    co_await request.get();
    if (!request->error().empty()) {
        Log::error("load language file:" + location + "error:" + request->error());
        co_return;
    }
    // Read apart, so that a damaged file leaves the list that was there.
    CxLanguageDatas::GameUseLanguageDesc desc;
    try {
        desc.FromBytes(request->bytes());
    } catch (const BitRecoverError& e) {
        Log::error("load language file:" + location + "error:" + e.what());
        co_return;
    }
    // Only the list is replaced here; the old texts stay until _loadDataLanguage has read the new
    // ones.
    table().GetLanguageDesc() = std::move(desc);
    Log::info("_loadLanguage desc success");
    Ref<CxLanguageManager> self(this);
    _loadData(func);
    if (self) _descLoaded = true;  // the callback may have destroyed the manager at once
}

// The language must be settled first, since its code names the file. A code that cannot name one
// ends the load here with false and no request.
void CxLanguageManager::_loadData(LoadCallback func) {
    _initLanguageType();
    std::string location = dataLocation(m_languageType);
    if (location.empty()) {
        _finish(false, func);
        return;
    }
    startRoutine(_loadDataLanguage(std::move(location), std::move(func)));
}

Routine CxLanguageManager::_loadDataLanguage(std::string location, LoadCallback func) {
    Log::info("_loadDataLanguage:" + location);
    std::unique_ptr<WebRequest> request = WebRequest::get(location);
    request->send();
    co_await request.get();
    if (!request->error().empty()) {
        Log::error("load language file:" + location + "error:" + request->error());
        // A failed fetch leaves the table and the components alone; only the callback hears of it.
        _finish(false, func);
        co_return;
    }
    // Read apart, so that a damaged file leaves the old texts in place.
    CxLanguageDatas::GameUseLanguageData data;
    try {
        data.FromBytes(request->bytes());
    } catch (const BitRecoverError& e) {
        Log::error("load language file:" + location + "error:" + e.what());
        co_return;
    }
    table().GetLanguageData() = std::move(data);
    Log::info("_loadLanguage data success");
    _finish(true, func);
}

bool CxLanguageManager::usable(std::string_view code) const {
    return m_languageDatas && m_languageDatas->UseInGamme(code);
}

// The stored code wins while it is usable, so the device is asked only when that code is empty,
// unlisted or otherwise unusable. Say nothing usable is stored, the device number is 5 and the
// type list holds "fr" at 5: a usable "fr" is taken, otherwise the default stays. The result is
// stored, so the next load finds it and skips the device step if it is usable.
void CxLanguageManager::_initLanguageType() {
    Prefs& store = Prefs::shared();
    m_languageType = store.getString(Config::s_gameLangKey, "");
    Log::info("_initLanguageType:get save:" + m_languageType);
    if (!usable(m_languageType)) {
        m_languageType = Config::s_editorDLangType;
        int device = Engine::current()->application().systemLanguageNumber();
        Log::info("_initLanguageType:systemLanguage:" + std::to_string(device));
        if (m_typeList) {
            std::string mapped = m_typeList->LangType(device);
            if (usable(mapped)) m_languageType = mapped;
        }
        store.setString(Config::s_gameLangKey, m_languageType);
    }
    Log::info("_initLanguageType:result" + m_languageType);
}

// Listeners are told before the callback, so the callback finds the components already updated.
// After a failure they are not told and keep what they show.
void CxLanguageManager::_finish(bool result, const LoadCallback& func) {
    Log::info(std::string("LoadLanguage finished, result = ") + boolText(result) + ", cur languange ==>>" +
              GetText("language_name"));
    if (result) _languageChanged();
    if (func) func(result);
}

// Walks a copy of the list, since a handler may change the real one, and checks each entry against
// the real list before telling it. With A, B and C registered, if A unregisters B, then B is
// skipped and C is still told; a component that registers during the walk is not told in this
// round.
void CxLanguageManager::_languageChanged() {
    if (!m_languageDatas) return;
    // Script handles may register, unregister or destroy components, or this manager, while being told.
    Ref<CxLanguageManager> self(this);
    const std::vector<Ref<CxLanguageComponent>> components = m_componentss;
    for (const Ref<CxLanguageComponent>& c : components) {
        if (!self) return;
        if (!c.alive() || std::find(m_componentss.begin(), m_componentss.end(), c) == m_componentss.end())
            continue;
        // A failing script handle is logged by its node; the other components are still told.
        try {
            c->OnLanguageLoaded();
        } catch (const std::exception&) {
        }
    }
    if (!self) return;
    // Called after the components, so the script function can read their new texts.
    if (_handleNode) {
        try {
            _handleNode->CallHandle();
        } catch (const std::exception&) {
        }
    }
    if (!self) return;
    // The Java side holds its own copy of this text, so it is sent again after each change; an
    // empty text is not sent.
    const std::string exitText = GetText(AndroidInterface::kJavaExitKey);
    if (!exitText.empty())
        PlatformInterface::CallStaticFunc(AndroidInterface::kLangUtilsClass, "AddLang",
                                          {JavaValue(AndroidInterface::kJavaExitKey), JavaValue(exitText)});
}

// The copy is made before the old table is released, so `datas` may point to the current table.
// The language code and the stored choice stay as they are. With null, _languageChanged returns at
// once and the components keep their last texts.
void CxLanguageManager::SetLanguage(const CxLanguageDatas* datas) {
    m_languageDatas = datas ? std::make_unique<CxLanguageDatas>(*datas) : nullptr;
    _languageChanged();
}

// A component that registers twice is kept once, so it is told once per change.
void CxLanguageManager::RegistComponent(CxLanguageComponent* c) {
    if (!c) return;
    Ref<CxLanguageComponent> ref(c);
    if (std::find(m_componentss.begin(), m_componentss.end(), ref) == m_componentss.end())
        m_componentss.push_back(std::move(ref));
}

void CxLanguageManager::UnRegistComponent(CxLanguageComponent* c) {
    // Components torn down without telling leave empty references; they go too.
    std::erase_if(m_componentss, [c](const Ref<CxLanguageComponent>& r) { return !r || r.get() == c; });
}

std::string CxLanguageManager::GetText(std::string_view key) const {
    if (!m_languageDatas) return {};
    return m_languageDatas->GetLanguageData().GetText(key);
}

bool CxLanguageManager::HaveKey(std::string_view key) const {
    return m_languageDatas && m_languageDatas->HaveKey(key);
}

std::vector<std::string> CxLanguageManager::TextTypes() const {
    return m_languageDatas ? m_languageDatas->LanguageTypes() : std::vector<std::string>{};
}

int CxLanguageManager::TextTypeCount() const {
    return m_languageDatas ? static_cast<int>(m_languageDatas->GetLanguageDesc().languages.size()) : 0;
}

// The index counts from 0: with three languages, 0 to 2 give a code, while -1 and 3 give "".
std::string CxLanguageManager::TextTypeAtIndex(int index) const {
    if (!m_languageDatas || index < 0 || index >= TextTypeCount()) return {};
    return m_languageDatas->GetLanguageDesc().languages[index].langType;
}

// The node is created on the first registration and kept after unregistering, so later
// registrations reuse it.
bool CxLanguageManager::RegistLanguageHandle(lua::LuaFunctionRef handle) {
    if (!_handleNode) _handleNode = std::make_unique<LuaHandleNode>();
    return _handleNode->RegistHandle(std::move(handle), true);
}

void CxLanguageManager::UnRegistLanguageHandle() {
    if (_handleNode) _handleNode->UnRegistHandle();
}

}  // namespace fern::host::CxLanguage
