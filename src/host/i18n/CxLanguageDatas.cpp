/*
 * Holds the localized texts and converts them to and from two forms, binary records through
 * BitRecover and JSON through nlohmann. Edits work on the language list in _languageDesc and the
 * key table in lDatas; ResetLanguageData then cuts one language out of that table into
 * _languageData, which later edits do not touch until it is called again. The binary readers take
 * fields in exactly the order the writers put them, and the full table needs its language list
 * read before its keys. Binary faults leave as BitRecoverError, while the FromJson functions log
 * the fault and return nothing.
 */
#include "host/i18n/CxLanguageDatas.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "host/i18n/TrimText.h"
#include "host/update/BitRecover.h"

namespace fern::host::CxLanguage {

namespace {

using json = nlohmann::json;
using Datas = CxLanguageDatas;

// The result of a missed lookup: TextNode::Get and GameUseLanguageData::GetText return references,
// so the empty string has to outlive the call.
const std::string kEmpty;

// A JSON document of the right syntax but the wrong shape.
struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Invalid UTF-8 is written as the replacement character; with nlohmann's default handler one bad
// string would make the whole dump throw.
std::string dump(const json& j) {
    return j.dump(2, ' ', false, json::error_handler_t::replace);
}

// A missing or null member gives a shared null value. Iterating over it or calling find on it
// yields nothing, so callers need no branch for absence.
const json& objectMember(const json& j, const char* name) {
    static const json none;
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return none;
    if (!it->is_object()) throw ShapeError(std::string("\"") + name + "\" must be an object");
    return *it;
}

// Text members may be missing or null, both read as "".
std::string textOf(const json& j, const std::string& what) {
    if (j.is_null()) return {};
    if (!j.is_string()) throw ShapeError(what + " must be a string");
    return decodeUtf8(j.get_ref<const std::string&>());
}

std::string textMember(const json& j, const char* name) {
    auto it = j.find(name);
    return it == j.end() ? std::string() : textOf(*it, std::string("\"") + name + "\"");
}

json parseObject(std::string_view text) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which must be
    // tested before anything else is asked of it.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) throw ShapeError("not valid JSON");
    if (!j.is_object()) throw ShapeError("the document must be an object");
    return j;
}

// Fills a fresh object and hands it out only when `fill` finishes, so a fault halfway never
// exposes a partly filled one. Broken syntax given to GameUseLanguageDesc logs
// "GameUseLanguageDesc.FromJson: not valid JSON".
template <class T, class F>
std::optional<T> fromJson(std::string_view text, const char* type, F fill) {
    try {
        T out;
        fill(parseObject(text), out);
        return out;
    } catch (const std::exception& e) {
        Log::error(std::string(type) + ".FromJson: " + e.what());
        return std::nullopt;
    }
}

// The member names must stay equal to those in langNodeFrom, which reads an unknown spelling as a
// missing member and raises no error.
json langNodeJson(const Datas::LangNode& n) {
    return json{{"langType", n.langType},
                {"langName", n.langName},
                {"uiText", n.uiText},
                {"useInGamme", n.useInGamme}};
}

Datas::LangNode langNodeFrom(const json& j) {
    if (!j.is_object()) throw ShapeError("a language must be an object");
    Datas::LangNode n;
    n.langType = textMember(j, "langType");
    n.langName = textMember(j, "langName");
    n.uiText = textMember(j, "uiText");
    // A missing or null flag keeps the default of LangNode, which is true; a number or a string is
    // refused.
    if (auto it = j.find("useInGamme"); it != j.end() && !it->is_null()) {
        if (!it->is_boolean()) throw ShapeError("\"useInGamme\" must be a boolean");
        n.useInGamme = it->get<bool>();
    }
    return n;
}

json descJson(const Datas::GameUseLanguageDesc& d) {
    json list = json::array();
    for (const auto& n : d.languages)
        list.push_back(langNodeJson(n));
    // The double braces matter: nlohmann reads a list of string-and-value pairs as an object, here
    // one with the single member "languages".
    return json{{"languages", std::move(list)}};
}

void descFrom(const json& j, Datas::GameUseLanguageDesc& d) {
    d.languages.clear();
    auto it = j.find("languages");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw ShapeError("\"languages\" must be an array");
    for (const auto& n : *it)
        d.languages.push_back(langNodeFrom(n));
}

json dataJson(const Datas::GameUseLanguageData& d) {
    // A json object keeps its members sorted by name, so the output does not depend on the
    // iteration order of the unordered _dialogDict.
    json dict = json::object();
    for (const auto& [k, v] : d._dialogDict)
        dict[k] = v;
    return json{{"_langType", d._langType}, {"_dialogDict", std::move(dict)}};
}

void dataFrom(const json& j, Datas::GameUseLanguageData& d) {
    d._langType = textMember(j, "_langType");
    d._dialogDict.clear();
    for (const auto& [k, v] : objectMember(j, "_dialogDict").items())
        d._dialogDict[decodeUtf8(k)] = textOf(v, "the text of \"" + k + "\"");
}

// The field order is the file format and must match readLangNode. The argument type selects the
// addBytes overload, and so the kind of field written.
void writeLangNode(BitRecover& w, const Datas::LangNode& n) {
    w.addBytes(std::string_view(n.langType));
    w.addBytes(std::string_view(n.langName));
    w.addBytes(std::string_view(n.uiText));
    w.addBytes(n.useInGamme);
}

Datas::LangNode readLangNode(BitRecover& r) {
    Datas::LangNode n;
    n.langType = r.getString();
    n.langName = r.getString();
    n.uiText = r.getString();
    n.useInGamme = r.getBoolean();
    return n;
}

// A count field; negative counts are rejected rather than read as "nothing follows", since no writer makes
// them.
size_t readCount(BitRecover& r, const char* what) {
    int32_t n = r.getInt();
    if (n < 0) throw BitRecoverError(std::string("negative ") + what + " count " + std::to_string(n));
    return static_cast<size_t>(n);
}

void readDesc(BitRecover& r, std::vector<Datas::LangNode>& out) {
    // Nothing is reserved from the count, as it comes from the file; the list grows only by nodes
    // that were really read.
    size_t count = readCount(r, "language");
    for (size_t i = 0; i < count; ++i)
        out.push_back(readLangNode(r));
}

void writeCount(BitRecover& w, size_t n) {
    // Counts are stored as int32_t, so a size above 2147483647 would wrap to a value readCount
    // rejects or misreads.
    if (n > static_cast<size_t>(INT32_MAX)) throw BitRecoverError("too many records for one file");
    w.addBytes(static_cast<int32_t>(n));
}

}  // namespace

// ---- TextNode

Datas::TextNode::TextNode(const std::vector<std::string>& languages) {
    for (const auto& l : languages)
        datas.emplace(l, std::string());
}

const std::string& Datas::TextNode::Get(std::string_view lang) const {
    // std::less<> lets the map be searched with the string_view directly, without building a
    // string.
    auto it = datas.find(lang);
    return it == datas.end() ? kEmpty : it->second;
}

// ---- GameUseLanguageDesc

void Datas::GameUseLanguageDesc::FromBytes(std::span<const uint8_t> bytes) {
    BitRecover r;
    r.StartRead(bytes);
    languages.clear();
    if (!r.reading()) throw BitRecoverError("GameUseLanguageDesc.FromBytes: empty data");
    r.getInt();  // the version: files of every version share this layout
    readDesc(r, languages);
    r.EndRead();
}

std::vector<uint8_t> Datas::GameUseLanguageDesc::ToBytes() const {
    BitRecover w;
    w.StartBytes();
    w.addBytes(F_VERSION);
    writeCount(w, languages.size());
    for (const auto& n : languages)
        writeLangNode(w, n);
    return w.EndBytes();
}

std::optional<Datas::GameUseLanguageDesc> Datas::GameUseLanguageDesc::FromJson(std::string_view text) {
    return fromJson<GameUseLanguageDesc>(text, "GameUseLanguageDesc", descFrom);
}

std::string Datas::GameUseLanguageDesc::ToJson() const {
    return dump(descJson(*this));
}

// ---- GameUseLanguageData

void Datas::GameUseLanguageData::FromBytes(std::span<const uint8_t> bytes) {
    BitRecover r;
    r.StartRead(bytes);
    _dialogDict.clear();
    if (!r.reading()) throw BitRecoverError("GameUseLanguageData.FromBytes: empty data");
    r.getInt();  // the version
    _langType = r.getString();
    // With 100 bytes left and a count of 1000000, room is made for 25 entries; the loop still aims
    // for the full count and fails when the data runs out.
    size_t count = readCount(r, "entry");
    // Reserve only what the remaining bytes can hold (4 bytes per entry at least), so a forged count
    // cannot ask for a huge table.
    _dialogDict.reserve(std::min(count, r.remaining() / 4));
    for (size_t i = 0; i < count; ++i) {
        // The key is read in its own statement because C++ does not fix the evaluation order of
        // two getString calls in one argument list. For a repeated key the last text wins.
        std::string key = r.getString();
        _dialogDict.insert_or_assign(std::move(key), r.getString());
    }
    r.EndRead();
}

std::vector<uint8_t> Datas::GameUseLanguageData::ToBytes() const {
    // Written in key order so that the same table always gives the same file.
    std::vector<const TextMap::value_type*> entries;
    entries.reserve(_dialogDict.size());
    for (const auto& e : _dialogDict)
        entries.push_back(&e);
    // Sorts pointers into the map, so no text is copied; they stay valid because the map is not
    // changed before the file is written.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    BitRecover w;
    w.StartBytes();
    w.addBytes(F_VERSION);
    w.addBytes(std::string_view(_langType));
    writeCount(w, entries.size());
    for (const auto* e : entries) {
        w.addBytes(std::string_view(e->first));
        w.addBytes(std::string_view(e->second));
    }
    return w.EndBytes();
}

std::optional<Datas::GameUseLanguageData> Datas::GameUseLanguageData::FromJson(std::string_view text) {
    return fromJson<GameUseLanguageData>(text, "GameUseLanguageData", dataFrom);
}

std::string Datas::GameUseLanguageData::ToJson() const {
    return dump(dataJson(*this));
}

const std::string& Datas::GameUseLanguageData::GetText(std::string_view key) const {
    // The returned reference points into the table and ends with the entry, for example at the
    // next ResetLanguageData or FromBytes.
    auto it = _dialogDict.find(key);
    if (it != _dialogDict.end()) return it->second;
    Log::warning("未找到对应词条！" + std::string(key));
    return kEmpty;
}

// ---- CxLanguageDatas

Datas::GameUseLanguageData& Datas::ResetLanguageData(const std::string& type) {
    // Rebuilds the one-language table from scratch. `type` is not checked against the language
    // list: a key without a text in it, or an unlisted language, gives "" entries. The result is
    // the member itself, so the next call overwrites it.
    _languageData._dialogDict.clear();
    _languageData._langType = type;
    _languageData._dialogDict.reserve(lDatas.size());
    for (const auto& [key, node] : lDatas)
        _languageData._dialogDict.emplace(key, node.Get(type));
    return _languageData;
}

// Merges language by language, with `other` winning: its names, flags and texts replace those
// here, even where its text is empty. Keys and languages found only in this table keep their
// texts.
void Datas::Add(const CxLanguageDatas& other) {
    if (&other == this) return;  // merging a table into itself changes nothing
    for (const auto& lang : other._languageDesc.languages) {
        auto mine = std::find_if(_languageDesc.languages.begin(), _languageDesc.languages.end(),
                                 [&](const LangNode& n) { return n.langType == lang.langType; });
        if (mine != _languageDesc.languages.end()) {
            mine->uiText = lang.uiText;
            mine->langName = lang.langName;
            mine->useInGamme = lang.useInGamme;
        } else {
            _languageDesc.languages.push_back(lang);
            // Keys already here get an empty text for the new language, replacing anything a node
            // still held under that code; keys that `other` lacks would otherwise keep it.
            for (auto& [key, node] : lDatas)
                node.datas.insert_or_assign(lang.langType, std::string());
        }
        // The language has to be in the list by now, since SetText refuses unlisted ones. A key
        // new to this table is created there with empty texts for the remaining languages.
        for (const auto& [key, node] : other.lDatas)
            SetText(lang.langType, key, other.GetText(lang.langType, key));
    }
}

bool Datas::HaveType(std::string_view type) const {
    return !type.empty() && GetLangNode(type) != nullptr;
}

bool Datas::UseInGamme(std::string_view lang) const {
    const LangNode* n = GetLangNode(lang);
    return n && n->useInGamme;
}

// The pointer leads into the languages vector, so adding a language or reloading the table can
// invalidate it. The comparison is exact, without trimming.
const Datas::LangNode* Datas::GetLangNode(std::string_view type) const {
    if (type.empty()) return nullptr;
    for (const auto& n : _languageDesc.languages)
        if (n.langType == type) return &n;
    return nullptr;
}

bool Datas::HaveKey(std::string_view key) const {
    key = TrimText(key);
    return !key.empty() && lDatas.find(key) != lDatas.end();
}

std::vector<std::string> Datas::AllKeys() const {
    std::vector<std::string> keys;
    keys.reserve(lDatas.size());
    for (const auto& [key, node] : lDatas)
        keys.push_back(key);
    return keys;
}

// Refuses an empty or already listed code. Existing nodes get no entry for the new language;
// TextNode::Get answers "" for them until SetText stores a text.
bool Datas::AddLangType(std::string_view lan, std::string name, std::string uiText, bool use) {
    lan = TrimText(lan);
    if (lan.empty() || HaveType(lan)) return false;
    _languageDesc.languages.push_back(LangNode{std::string(lan), std::move(name), std::move(uiText), use});
    return true;
}

std::vector<std::string> Datas::LanguageTypes() const {
    std::vector<std::string> out;
    out.reserve(_languageDesc.languages.size());
    for (const auto& n : _languageDesc.languages)
        out.push_back(n.langType);
    return out;
}

// Removes the key in all languages at once, but not from _languageData, which keeps its copy until
// it is rebuilt.
bool Datas::DelKey(std::string_view key) {
    key = TrimText(key);
    if (key.empty()) return false;
    auto it = lDatas.find(key);
    if (it == lDatas.end()) return false;
    lDatas.erase(it);
    return true;
}

// Only the key is trimmed; the language must match a listed code exactly. A refused call is logged
// and leaves the table unchanged.
void Datas::SetText(std::string_view type, std::string_view key, std::string value) {
    key = TrimText(key);
    if (type.empty() || key.empty()) {
        Log::error("key and type must not empty");
        return;
    }
    if (!HaveType(type)) {
        Log::error("no language type exits:" + std::string(type));
        return;
    }
    auto it = lDatas.find(key);
    // A new key starts with an empty entry for each listed language, so its node is complete
    // before the one text is set.
    if (it == lDatas.end()) it = lDatas.emplace(std::string(key), TextNode(LanguageTypes())).first;
    it->second.Set(std::string(type), std::move(value));
}

// A miss is answered with "" and not logged, unlike GameUseLanguageData::GetText.
std::string Datas::GetText(std::string_view type, std::string_view key) const {
    key = TrimText(key);
    if (type.empty() || key.empty()) return {};
    auto it = lDatas.find(key);
    return it == lDatas.end() ? std::string() : it->second.Get(type);
}

std::optional<Datas::TextNode> Datas::GetTextNode(std::string_view key) const {
    key = TrimText(key);
    if (key.empty()) return std::nullopt;
    auto it = lDatas.find(key);
    if (it == lDatas.end()) return std::nullopt;
    // Returns a copy, so changes made to it do not reach the table.
    return it->second;
}

void Datas::FromBytes(std::span<const uint8_t> bytes) {
    // The texts carry no language code in the file: each key is followed by one text per language,
    // in list order. With languages en and fr, the strings "ok", "Yes", "Oui" give en "Yes" and fr
    // "Oui" under the key "ok".
    BitRecover r;
    r.StartRead(bytes);
    _languageDesc.languages.clear();
    lDatas.clear();
    if (!r.reading()) throw BitRecoverError("CxLanguageDatas.FromBytes: empty data");
    r.getInt();  // the version
    readDesc(r, _languageDesc.languages);
    size_t keys = readCount(r, "key");
    for (size_t i = 0; i < keys; ++i) {
        std::string key = r.getString();
        // The node joins the table only after its last text is read, so a truncated file leaves no
        // half-read key behind.
        TextNode node;
        for (const auto& lang : _languageDesc.languages)
            node.Set(lang.langType, r.getString());
        lDatas.insert_or_assign(std::move(key), std::move(node));
    }
    r.EndRead();
}

std::vector<uint8_t> Datas::ToBytes() const {
    const auto& langs = _languageDesc.languages;
    Log::info("languages type Count = " + std::to_string(langs.size()));
    BitRecover w;
    w.StartBytes();
    w.addBytes(F_VERSION);
    writeCount(w, langs.size());
    for (const auto& n : langs)
        writeLangNode(w, n);
    writeCount(w, lDatas.size());
    // Get supplies "" for a missing text, which keeps exactly one text per language after each
    // key; a skipped one would shift all that follows. Texts under unlisted languages are not
    // written.
    for (const auto& [key, node] : lDatas) {
        w.addBytes(std::string_view(key));
        for (const auto& n : langs)
            w.addBytes(std::string_view(node.Get(n.langType)));
    }
    return w.EndBytes();
}

std::optional<Datas> Datas::FromJson(std::string_view text) {
    return fromJson<Datas>(text, "CxLanguageDatas", [](const json& j, Datas& d) {
        for (const auto& [key, node] : objectMember(j, "lDatas").items()) {
            if (!node.is_object()) throw ShapeError("the node of \"" + key + "\" must be an object");
            TextNode t;
            // A null text leaves the language without an entry, while dataFrom stores a null as
            // "". Codes are not compared with the language list, so a node may hold texts for
            // unlisted languages.
            for (const auto& [lang, text] : objectMember(node, "datas").items())
                if (!text.is_null()) t.datas[decodeUtf8(lang)] = textOf(text, "the text of \"" + key + "\"");
            d.lDatas[decodeUtf8(key)] = std::move(t);
        }
        dataFrom(objectMember(j, "_languageData"), d._languageData);
        descFrom(objectMember(j, "_languageDesc"), d._languageDesc);
    });
}

std::string Datas::ToJson() const {
    // Unlike ToBytes, this form carries _languageData too, and the texts of languages that are not
    // in the list.
    json table = json::object();
    for (const auto& [key, node] : lDatas) {
        json datas = json::object();
        for (const auto& [lang, text] : node.datas)
            datas[lang] = text;
        table[key] = json{{"datas", std::move(datas)}};
    }
    return dump(json{{"lDatas", std::move(table)},
                     {"_languageData", dataJson(_languageData)},
                     {"_languageDesc", descJson(_languageDesc)}});
}

}  // namespace fern::host::CxLanguage
