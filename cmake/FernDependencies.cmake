# Every outside library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(pugixml REQUIRED)
find_package(Freetype REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(FERN_FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
add_library(fern_fribidi INTERFACE)
target_link_libraries(fern_fribidi INTERFACE PkgConfig::FERN_FRIBIDI)

if(FERN_LUA STREQUAL "luajit")
    pkg_check_modules(FERN_LUA_PC REQUIRED IMPORTED_TARGET luajit)
    set(FERN_LUA_IS_JIT 1)
elseif(FERN_LUA STREQUAL "lua51")
    pkg_check_modules(FERN_LUA_PC REQUIRED IMPORTED_TARGET lua5.1)
    set(FERN_LUA_IS_JIT 0)
else()
    message(FATAL_ERROR "FERN_LUA must be luajit or lua51, not '${FERN_LUA}'")
endif()
add_library(fern_lua_vm INTERFACE)
target_link_libraries(fern_lua_vm INTERFACE PkgConfig::FERN_LUA_PC)
target_compile_definitions(fern_lua_vm INTERFACE FERN_LUA_IS_JIT=${FERN_LUA_IS_JIT})

# The published Lua modules, linked statically. Debian builds them against the Lua 5.1 C API, which LuaJIT
# implements as well.
add_library(fern_lua_modules INTERFACE)
foreach(module lpeg bitop cjson zlib)
    find_library(FERN_LUA_MODULE_${module} NAMES liblua5.1-${module}.a REQUIRED)
    target_link_libraries(fern_lua_modules INTERFACE ${FERN_LUA_MODULE_${module}})
endforeach()
target_include_directories(fern_lua_modules INTERFACE /usr/include/lua5.1)
target_link_libraries(fern_lua_modules INTERFACE ZLIB::ZLIB fern_lua_vm)

if(NOT FERN_FUZZ)
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
    find_path(FERN_HTTPLIB_INCLUDE httplib.h REQUIRED)
    find_library(FERN_HTTPLIB_LIBRARY NAMES cpp-httplib REQUIRED)
    add_library(fern_httplib INTERFACE)
    target_include_directories(fern_httplib INTERFACE ${FERN_HTTPLIB_INCLUDE})
    target_link_libraries(fern_httplib INTERFACE ${FERN_HTTPLIB_LIBRARY} OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
        Threads::Threads)
    # Debian's compiled cpp-httplib is built with TLS, zlib and Brotli support, and its classes change shape with
    # them: everything that includes its header must see the same switches.
    target_compile_definitions(fern_httplib INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT
        CPPHTTPLIB_BROTLI_SUPPORT)
endif()
# OpenGL through libepoxy, which also loads EGL (the headless device's contexts) at run time.
pkg_check_modules(FERN_EPOXY REQUIRED IMPORTED_TARGET epoxy)
add_library(fern_epoxy INTERFACE)
target_link_libraries(fern_epoxy INTERFACE PkgConfig::FERN_EPOXY)
