/*
 * Makes static file and path helpers callable from Lua as two static classes, UGFileUtil and
 * GameCore.FileUtility. A script call goes either straight to a C++ static function or through a
 * small lambda that adapts arguments and results. The adapters handle what does not map directly:
 * byte vectors cross as Lua strings, variable argument lists are read off the Lua stack, and lists
 * that C++ fills by reference are returned. The Stack specialisation stands before the binders
 * because C++ needs it declared before the first use that would instantiate the template.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/update/FileEntry.h"
#include "host/update/FileUtility.h"
#include "host/update/UGFileUtil.h"

namespace fern::lua {

// A listing entry crosses as a plain table {path = ..., name = ..., timestamp = ...}.
template <>
struct Stack<::fern::host::GameCore::FileEntry> {
    using Entry = ::fern::host::GameCore::FileEntry;
    static constexpr bool optional = false;
    static void push(lua_State* L, const Entry& e) {
        // Room for three named fields is reserved up front. Each push puts a value above the
        // table, so the table is at -2 when lua_setfield stores the value and pops it, leaving
        // just the table at the end.
        lua_createtable(L, 0, 3);
        Stack<std::string>::push(L, e.path);
        lua_setfield(L, -2, "path");
        Stack<std::string>::push(L, e.name);
        lua_setfield(L, -2, "name");
        // The timestamp crosses as a lua_Number; where that is a double, whole numbers are exact
        // only up to 2^53.
        lua_pushnumber(L, static_cast<lua_Number>(e.timestamp));
        lua_setfield(L, -2, "timestamp");
    }
    // Accepts a table without looking at its fields. The specialisation offers no way to turn a
    // table back into an entry.
    static bool is(lua_State* L, int i) { return lua_istable(L, i); }
};

}  // namespace fern::lua

namespace fern::host {

namespace {

using GameCore::FileEntry;
using GameCore::FileUtility;

// The parts after the root of PathCombine(root, ...): every further argument, as text.
std::vector<std::string> restOf(lua_State* L, int first) {
    std::vector<std::string> parts;
    // When first lies past the last argument the loop does not run and the list is empty.
    for (int i = first; i <= lua_gettop(L); ++i) {
        size_t size = 0;
        // Testing the type first matters: lua_tolstring alone would accept a number and turn it
        // into a string in place on the stack. The size is taken along so that text with zero
        // bytes stays whole.
        const char* text = lua_type(L, i) == LUA_TSTRING ? lua_tolstring(L, i, &size) : nullptr;
        // An argument that is not a string still takes its place as empty text, so
        // PathCombine("a", nil, "b") yields the parts "" and "b".
        parts.emplace_back(text ? std::string(text, size) : std::string());
    }
    return parts;
}

// Keeps a missing result apart from an empty one: nullopt stays nullopt, while an empty vector
// becomes an empty string.
std::optional<std::string> asText(const std::optional<std::vector<uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Argument 1 under the same rule as restOf: anything but a string, a number included, counts as an
// empty root.
std::string rootOf(lua_State* L) {
    size_t size = 0;
    const char* text = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &size) : nullptr;
    return text ? std::string(text, size) : std::string();
}

// The quoted names are what scripts look up, odd spellings included, so changing one breaks the
// scripts that use it. Rename is registered under one name in a three-argument and a two-argument
// form.
void bindUGFileUtil(lua_State* L) {
    // The first three properties read and write process-wide strings. LuaPath and EditLuaPath are
    // computed on each read, so a new LuaFolderName shows at once unless an override is set: with
    // the outer folder "/data" and the name "Scripts", LuaPath gives "/data/Scripts".
    lua::StaticClass<UGFileUtil>(L, "UGFileUtil")
        .property(
            "AssetBundleExt", [] { return UGFileUtil::AssetBundleExt; },
            [](std::string v) { UGFileUtil::AssetBundleExt = std::move(v); })
        .property(
            "LuaFolderName", [] { return UGFileUtil::LuaFolderName; },
            [](std::string v) { UGFileUtil::LuaFolderName = std::move(v); })
        .property(
            "LuaABFileName", [] { return UGFileUtil::LuaABFileName; },
            [](std::string v) { UGFileUtil::LuaABFileName = std::move(v); })
        // Assigning nil makes the path follow the folders again.
        .property("LuaPath", &UGFileUtil::LuaPath,
                  [](std::optional<std::string> v) { UGFileUtil::setLuaPath(std::move(v)); })
        .property("EditLuaPath", &UGFileUtil::EditLuaPath,
                  [](std::optional<std::string> v) { UGFileUtil::setEditLuaPath(std::move(v)); })
        .property("ResPath_InApp", &UGFileUtil::ResPath_InApp)
        .property("ResPath_InApp_WWW", &UGFileUtil::ResPath_InApp_WWW)
        .property("ResPath_LoadFromFile_inApp", &UGFileUtil::ResPath_LoadFromFile_inApp)
        .property("ResPath_OutApp", &UGFileUtil::ResPath_OutApp)
        .property("ResPath_OutApp_WWW", &UGFileUtil::ResPath_OutApp_WWW)
        .property("ResPath_LoadFromFile_outApp", &UGFileUtil::ResPath_LoadFromFile_outApp)
        .function("ExistsFile", &UGFileUtil::ExistsFile)
        .function("ExitsFile", &UGFileUtil::ExitsFile)
        .function("ExitsDir", &UGFileUtil::ExitsDir)
        .function("FileSize", &UGFileUtil::FileSize)
        // Lists come back as the result (Lua has no out-parameters): the given list extended.
        .function("GetAllDirs",
                  [](std::string base, std::vector<std::string> result, bool deep) {
                      // Here result is the lambda's own vector, so the script must use the
                      // returned list; the table it passed in is not extended.
                      UGFileUtil::GetAllDirs(base, result, deep);
                      return result;
                  })
        .function("GetAllFiles",
                  [](std::string base, bool deep, std::string exts, std::vector<std::string> result) {
                      // The list comes last here, but second in GetAllDirs.
                      UGFileUtil::GetAllFiles(base, deep, exts, result);
                      return result;
                  })
        .function("MD5EncryptFile", &UGFileUtil::MD5EncryptFile)
        .function("MD5EncryptString", &UGFileUtil::MD5EncryptString)
        // Byte arrays cross as Lua strings.
        .function("MD5EncryptBytes",
                  [](std::string_view b, bool upper) {
                      // Pointer and length come from the view, so zero bytes are hashed like
                      // others and no copy is made here.
                      return UGFileUtil::md5Hex(reinterpret_cast<const uint8_t*>(b.data()), b.size(), upper);
                  })
        .function("GetStringForLen", &UGFileUtil::GetStringForLen)
        .function("CopyDirectory", &UGFileUtil::CopyDirectory)
        .function("CopyFile", &UGFileUtil::CopyFile)
        .function("Combine", &UGFileUtil::Combine)
        .function("PathCombine",
                  [](lua_State* L) { return UGFileUtil::PathCombine(rootOf(L), restOf(L, 2)); })
        .function("CreateDir", &UGFileUtil::CreateDir)
        .function("ReDreateDir", &UGFileUtil::ReDreateDir)
        .function("DeleteDir", &UGFileUtil::DeleteDir)
        .function("MoveFile", &UGFileUtil::MoveFile)
        .function("Rename", [](std::string path, std::string from,
                               std::string to) { return UGFileUtil::Rename(path, from, to); })
        .function("Rename", [](std::string from, std::string to) { return UGFileUtil::Rename(from, to); })
        .function("DeleteFile", &UGFileUtil::DeleteFile)
        .function("WriteString", [](std::string f, std::string d) { return UGFileUtil::WriteString(f, d); })
        .function("WriteLine", [](std::string f, std::string d) { return UGFileUtil::WriteLine(f, d); })
        .function("ReadString", &UGFileUtil::ReadString)
        .function("WriteBytes",
                  [](std::string f, std::string_view d) {
                      return UGFileUtil::WriteBytes(f, std::vector<uint8_t>(d.begin(), d.end()));
                  })
        .function("ReadBytes", [](std::string f) { return asText(UGFileUtil::ReadBytes(f)); });
}

// PathCombine goes through UGFileUtil with the same two argument helpers, so both script classes
// join paths alike.
void bindFileUtility(lua_State* L) {
    lua::StaticClass<FileUtility>(L, "GameCore.FileUtility")
        .function("GetFullPath", &FileUtility::GetFullPath)
        .function("Normalize", &FileUtility::Normalize)
        .function("PathCombine",
                  [](lua_State* L) { return UGFileUtil::PathCombine(rootOf(L), restOf(L, 2)); })
        .function("DeleteFile", &FileUtility::DeleteFile)
        .function("RenameFile", &FileUtility::RenameFile)
        .function("ListFiles", &FileUtility::ListFiles)
        .function("ListDirectorys", &FileUtility::ListDirectorys)
        .function("ClearDirectory", &FileUtility::ClearDirectory)
        .function("IsDirectoryExist", &FileUtility::IsDirectoryExist)
        .function("IsFileExist", &FileUtility::IsFileExist)
        .function("IsAbsolutePath", &FileUtility::IsAbsolutePath)
        .function("GetFileSize", &FileUtility::GetFileSize)
        .function("GetDirectoryName", &FileUtility::GetDirectoryName)
        .function("CreateDirectory", &FileUtility::CreateDirectory)
        .function("RemoveDirectory", &FileUtility::RemoveDirectory)
        .function("checkDirectory", &FileUtility::checkDirectory)
        .function("ReadBytesFromFile",
                  [](std::string f) { return asText(FileUtility::ReadBytesFromFile(f)); })
        .function("WriteBytesToFile",
                  [](std::string_view content, std::string file, std::optional<bool> flush) {
                      // Content comes before the file name here, the reverse of UGFileUtil's
                      // WriteBytes. A flush argument that is left out counts as false.
                      return FileUtility::WriteBytesToFile(
                          std::vector<uint8_t>(content.begin(), content.end()), file, flush.value_or(false));
                  })
        .function("ReadTextFromFile", &FileUtility::ReadTextFromFile)
        .function("DecodeTextFromFile", &FileUtility::DecodeTextFromFile)
        .function("WriteTextToFile",
                  [](std::string content, std::string file, std::optional<bool> flush) {
                      return FileUtility::WriteTextToFile(content, file, flush.value_or(false));
                  })
        .function("CopyFile", &FileUtility::CopyFile)
        .function("GetFileMD5", &FileUtility::GetFileMD5);
}

}  // namespace

// The two binders have internal linkage, so other sources reach them through this function.
void bindFileUtilities(lua_State* L) {
    bindUGFileUtil(L);
    bindFileUtility(L);
}

}  // namespace fern::host
