/*
 * Exposes the language table to Lua as the class CxLanguage.CxLanguageDatas. Scripts hold a
 * CxLanguageDatasObject, and the bound functions forward to the table inside it. Languages and
 * text nodes reach scripts as copies, so changing them there does not alter the table; edits go
 * through AddLangType, SetText, DelKey and Add. Binary files cross as strings of raw bytes, and
 * BitRecoverError is caught here, logged and turned into false or an empty result.
 */
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/i18n/CxLanguageDatasObject.h"
#include "host/update/BitRecover.h"

namespace fern::lua {

// A language crosses as a plain table {langType = ..., langName = ..., uiText = ..., useInGamme = ...}.
template <>
struct Stack<::fern::host::CxLanguage::CxLanguageDatas::LangNode> {
    using Node = ::fern::host::CxLanguage::CxLanguageDatas::LangNode;
    static constexpr bool optional = false;
    // Leaves one new table on the stack. Each value is pushed above it, which puts the table at
    // -2, and lua_setfield pops the value again, so the same index works for all four fields.
    static void push(lua_State* L, const Node& n) {
        lua_createtable(L, 0, 4);
        Stack<std::string>::push(L, n.langType);
        lua_setfield(L, -2, "langType");
        Stack<std::string>::push(L, n.langName);
        lua_setfield(L, -2, "langName");
        Stack<std::string>::push(L, n.uiText);
        lua_setfield(L, -2, "uiText");
        lua_pushboolean(L, n.useInGamme);
        lua_setfield(L, -2, "useInGamme");
    }
    // Accepts any table; its fields are not examined.
    static bool is(lua_State* L, int i) { return lua_istable(L, i); }
};

}  // namespace fern::lua

namespace fern::host {

namespace {

using CxLanguage::CxLanguageDatas;
using CxLanguage::CxLanguageDatasObject;
using O = CxLanguageDatasObject;
using TextMap = std::map<std::string, std::string>;

// A view without a copy, valid only as long as the string behind `s`.
std::span<const uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Built from the iterator range, so zero bytes inside the data are kept.
std::string textOf(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A file that does not read is logged; the table keeps what was read before the fault.
bool readTable(O& o, std::string_view bytes) {
    // FromBytes clears the languages and keys before reading, so after a false result the table
    // holds only what came from the new data, and nothing at all if that was empty.
    try {
        o.datas.FromBytes(bytesOf(bytes));
        return true;
    } catch (const BitRecoverError& e) {
        Log::error(std::string("CxLanguageDatas.FromBytes: ") + e.what());
        return false;
    }
}

std::optional<std::string> writeTable(const O& o) {
    // Writing can fail when a count does not fit the file's int32_t field; the script then gets no
    // bytes instead of a partial file.
    try {
        return textOf(o.datas.ToBytes());
    } catch (const BitRecoverError& e) {
        Log::error(std::string("CxLanguageDatas.ToBytes: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace

void bindLanguageData(lua_State* L) {
    lua::Class<O>(L, "CxLanguage.CxLanguageDatas")
        .constructor([] { return std::make_unique<O>(); })
        .staticProperty("F_VERSION", [] { return CxLanguageDatas::F_VERSION; })
        .staticMethod("FromJson",
                      [](std::string_view json) -> std::unique_ptr<O> {
                          auto table = CxLanguageDatas::FromJson(json);
                          // The reason was already logged by CxLanguageDatas::FromJson, so nothing
                          // is added here.
                          if (!table) return nullptr;
                          return std::make_unique<O>(std::move(*table));
                      })
        .method("ToJson", [](const O& o) { return o.datas.ToJson(); })
        .method("FromBytes", &readTable)
        .method("ToBytes", &writeTable)
        .method("HaveType", [](const O& o, std::string_view type) { return o.datas.HaveType(type); })
        .method("UseInGamme", [](const O& o, std::string_view lang) { return o.datas.UseInGamme(lang); })
        .method("GetLangNode",
                [](const O& o, std::string_view type) -> std::optional<CxLanguageDatas::LangNode> {
                    // The node is copied out because the pointer leads into the language list,
                    // which a later AddLangType may reallocate.
                    const auto* node = o.datas.GetLangNode(type);
                    if (!node) return std::nullopt;
                    return *node;
                })
        .method("HaveKey", [](const O& o, std::string_view key) { return o.datas.HaveKey(key); })
        .method("AllKeys", [](const O& o) { return o.datas.AllKeys(); })
        .method("AddLangType",
                [](O& o, std::string_view lan, std::string name, std::string uiText, bool use) {
                    return o.datas.AddLangType(lan, std::move(name), std::move(uiText), use);
                })
        .method("LanguageTypes", [](const O& o) { return o.datas.LanguageTypes(); })
        .method("DelKey", [](O& o, std::string_view key) { return o.datas.DelKey(key); })
        .method("SetText", [](O& o, std::string_view type, std::string_view key,
                              std::string value) { o.datas.SetText(type, key, std::move(value)); })
        .method("GetText", [](const O& o, std::string_view type,
                              std::string_view key) { return o.datas.GetText(type, key); })
        .method("GetTextNode",
                [](const O& o, std::string_view key) -> std::optional<TextMap> {
                    auto node = o.datas.GetTextNode(key);
                    if (!node) return std::nullopt;
                    // The node's map uses another comparator and is therefore a different type
                    // from TextMap, so the entries are copied over one by one.
                    return TextMap(node->datas.begin(), node->datas.end());
                })
        .method("Add",
                [](O& o, O* other) {
                    // A missing argument arrives as null and must be stopped before the
                    // dereference below. Passing the table to itself is harmless, as Add returns
                    // at once.
                    if (!other) {
                        Log::error("CxLanguageDatas.Add: no table to merge");
                        return;
                    }
                    o.datas.Add(other->datas);
                })
        // The one-language map crosses as the bytes of its file, which is what the tools write out.
        .method("ResetLanguageData", [](O& o, const std::string& type) -> std::optional<std::string> {
            // The rebuilt one-language table also stays in the object, even when turning it into
            // bytes fails.
            try {
                return textOf(o.datas.ResetLanguageData(type).ToBytes());
            } catch (const BitRecoverError& e) {
                Log::error(std::string("CxLanguageDatas.ResetLanguageData: ") + e.what());
                return std::nullopt;
            }
        });
}

}  // namespace fern::host
