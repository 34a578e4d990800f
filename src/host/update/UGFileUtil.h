#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fern::host {

// Where the host's files live: the read-only in-app folder packed with the application and the writable
// out-app folder, each in the forms the engine's loaders take, plus file helpers. Helpers never throw: a
// file-system failure is logged and gives false, an empty text or nothing.
class UGFileUtil {
public:
    static std::string AssetBundleExt;
    static std::string LuaFolderName;
    static std::string LuaABFileName;
    // Follow the out-app and data folders until a script assigns them.
    static std::string LuaPath();
    static void setLuaPath(std::optional<std::string> path);  // nullopt: follow the folders again
    static std::string EditLuaPath();
    static void setEditLuaPath(std::optional<std::string> path);

    static std::string ResPath_InApp();
    static std::string ResPath_InApp_WWW();
    static std::string ResPath_LoadFromFile_inApp();
    static std::string ResPath_OutApp();
    static std::string ResPath_OutApp_WWW();
    static std::string ResPath_LoadFromFile_outApp();

    static bool ExistsFile(std::string fileName);
    static bool ExitsFile(const std::string& fileName);
    static bool ExitsDir(const std::string& dirName);
    static int64_t FileSize(const std::string& fileName);
    static void GetAllDirs(const std::string& basePath, std::vector<std::string>& result, bool includeSubDir);
    static void GetAllFiles(const std::string& basePath, bool inChildDir, const std::string& extList,
                            std::vector<std::string>& result);

    // 32 hexadecimal digits; an empty text (with the reason logged) when the file cannot be read.
    static std::string MD5EncryptFile(const std::string& fileName, bool upper);
    static std::string MD5EncryptBytes(const std::vector<uint8_t>& b, bool upper);
    static std::string MD5EncryptString(const std::string& str, bool upper);
    static std::string GetStringForLen(const std::string& text, int length);

    static bool CopyDirectory(const std::string& srcdir, const std::string& desdir);
    // `fileName` must name a file inside both folders.
    static bool CopyFile(const std::string& srcDir, const std::string& desDir, const std::string& fileName);
    // An empty text (logged) when `path` is absolute or climbs out of `basepath` with "..".
    static std::string Combine(std::string basepath, std::string path);
    static std::string PathCombine(const std::string& root, const std::vector<std::string>& paths);
    static bool CreateDir(const std::string& path);
    static bool ReDreateDir(const std::string& path);
    static bool DeleteDir(const std::string& path);
    static bool MoveFile(const std::string& from, const std::string& to);
    static bool Rename(const std::string& path, const std::string& fromfile, const std::string& tofile);
    static bool Rename(const std::string& fromfile, const std::string& tofile);
    static bool DeleteFile(const std::string& path);
    // Writers replace the file as a whole: a failed write keeps the old file.
    static bool WriteString(const std::string& fileName, std::string_view data);
    static bool WriteBytes(const std::string& fileName, const std::vector<uint8_t>& data);
    static bool WriteLine(const std::string& fileName, std::string_view data);
    static std::string ReadString(const std::string& fileName);
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& fileName);

    // True when `relative` is a relative path without ".." parts (so it stays below any folder it joins).
    static bool staysInside(std::string_view relative);
    static std::string md5Hex(const uint8_t* data, size_t size, bool upper);
};

}  // namespace fern::host
