#pragma once

#include <cstdint>
#include <string>

#include "engine/lua/LuaApi.h"

// The native support library "wicket": the functions the host calls, with the callers' contract.
//
// Strings go in as 8-bit null-terminated text; null pointers are refused like a missing file. A native string
// is an opaque handle to a byte buffer the library owns. Buffers handed out through an out pointer are freed
// with wnFreeCharPtr. Failures answer -1 (sizes, lengths) or false and leave out pointers null; nothing here
// throws or ends the process except wnExit.
namespace fern::native {

struct WnCppString;

WnCppString* wnNewCppString();
void wnDelCppString(WnCppString* s);
const char* wnCStrCppString(const WnCppString* s);
int32_t wnLenCppString(const WnCppString* s);
// The new length, or -1.
int32_t wnSetCppString(WnCppString* s, const char* text);

// Fills the buffer with the whole file and answers its length; -1 (buffer emptied) when it cannot be read.
// A name inside the application package ("jar:file://<apk>!/assets/<path>") or a relative name is read from
// the package folder (see startEngine).
int32_t wnReadFileContent(WnCppString* s, const char* fileName);
int32_t wnGetFileSize(const char* fileName);
bool wnIsAbsolutePath(const char* path);
bool wnIsFileExist(const char* fileName);
bool wnIsDirectoryExist(const char* path);

// Inflates a zlib or gzip stream into a new buffer; answers its length, or -1 for damaged data.
int32_t wnInflate(const uint8_t* data, int32_t length, uint8_t** out);
// Decodes an encoded text file (see EncodedText.h) into a new buffer; answers its length, or -1.
int32_t wnDecodeData(const uint8_t* data, int32_t length, uint8_t** out);
void wnFreeCharPtr(void* ptr);

[[noreturn]] void wnExit(int32_t code);
// Points at the library's build version text (owned by the library) and answers its length.
int32_t wnGetBuildVersion(const char** out);

// Called once after the Lua state has started and before the main script runs. `packagePath` is the
// application package folder that package names and relative names resolve in (empty: the engine's in-app
// folder); `writablePath` is remembered for the package's Java side (empty: the engine's writable folder).
// False (and a log line) for a null state.
bool startEngine(lua_State* L, const char* packagePath, const char* writablePath);

// Where package names resolve now; for tests and the file utilities.
std::string packageRoot();
void resetEngineForTests();

}  // namespace fern::native
