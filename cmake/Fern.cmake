# Project-wide build helpers: one way to declare a module, a test, a benchmark and a fuzz target.
include(GoogleTest)

set(FERN_SANITIZE_FLAGS "")
if(FERN_SANITIZE)
    set(FERN_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
endif()
if(FERN_FUZZ)
    set(FERN_SANITIZE_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
endif()

# Compile options for the project's own code (never for outside code).
function(fern_code target)
    # GCC 12 reports false -Wrestrict errors inside std::string at -O2 and above (GCC bug 105329).
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
        ${FERN_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${FERN_SANITIZE_FLAGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# fern_module(<layer> <name> [OWN_BINDINGS] [DEPS targets...])
# Builds fern_<layer>_<name> from the folder's *.cpp files. Lua binding files (*_lua.cpp) are collected apart
# into fern_<layer>_bindings so that a module's logic never depends on the Lua runtime. A module that opens the
# script state itself and registers its own binding there (the host's composition root) keeps its binding
# files (OWN_BINDINGS) and sits above fern_<layer>_bindings.
# DEPS names every library whose headers the module includes: the libraries form a graph without cycles,
# which fern_check_library_graph() enforces when CMake configures.
function(fern_module layer name)
    cmake_parse_arguments(ARG "OWN_BINDINGS" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB bindings CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_lua.cpp)
    if(bindings AND NOT ARG_OWN_BINDINGS)
        list(REMOVE_ITEM sources ${bindings})
        set_property(GLOBAL APPEND PROPERTY FERN_${layer}_BINDING_SOURCES ${bindings})
    endif()
    set(target fern_${layer}_${name})
    if(NOT sources)
        set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
        file(WRITE ${sources} "// this module has only Lua binding files so far\n")
    endif()
    add_library(${target} STATIC ${sources})
    fern_code(${target})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    if(NOT ARG_OWN_BINDINGS)
        set_property(GLOBAL APPEND PROPERTY FERN_${layer}_MODULES ${target})
    endif()
    set_property(GLOBAL APPEND PROPERTY FERN_LIBRARIES ${target})
endfunction()

# fern_bindings(<layer> [SOURCES files...] [DEPS targets...]): the library of every *_lua.cpp file the layer's
# modules collected, plus the given files.
function(fern_bindings layer)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    get_property(sources GLOBAL PROPERTY FERN_${layer}_BINDING_SOURCES)
    list(APPEND sources ${ARG_SOURCES})
    get_property(modules GLOBAL PROPERTY FERN_${layer}_MODULES)
    set(target fern_${layer}_bindings)
    if(NOT sources)
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
        file(WRITE ${stub} "// no binding files yet\n")
        set(sources ${stub})
    endif()
    add_library(${target} STATIC ${sources})
    fern_code(${target})
    target_link_libraries(${target} PUBLIC ${modules} ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY FERN_LIBRARIES ${target})
endfunction()

# Fails the configuration when the project's libraries use each other in a circle: each library declares what
# it uses, and the linker takes every static library once, in the order the graph gives. Also writes
# <build>/fern-libraries.txt, one line per library: its name, then the project libraries it declares.
function(fern_check_library_graph)
    get_property(libraries GLOBAL PROPERTY FERN_LIBRARIES)
    set(lines "")
    foreach(library ${libraries})
        _fern_declared_libraries(${library} "${libraries}" declared)
        set_property(GLOBAL PROPERTY _FERN_DECLARED_${library} "${declared}")
        list(JOIN declared " " joined)
        string(APPEND lines "${library} ${joined}\n")
    endforeach()
    file(WRITE ${PROJECT_BINARY_DIR}/fern-libraries.txt "${lines}")
    foreach(library ${libraries})
        _fern_visit_library(${library} "")
    endforeach()
endfunction()

function(_fern_declared_libraries library libraries out)
    get_target_property(links ${library} LINK_LIBRARIES)
    set(declared "")
    if(links)
        foreach(link ${links})
            if(link IN_LIST libraries)
                list(APPEND declared ${link})
            endif()
        endforeach()
    endif()
    set(${out} "${declared}" PARENT_SCOPE)
endfunction()

function(_fern_visit_library library path)
    if(library IN_LIST path)
        list(APPEND path ${library})
        list(JOIN path " -> " circle)
        message(FATAL_ERROR "Library cycle: ${circle}. A library may only use libraries below it; move the "
            "shared code down or turn the call around.")
    endif()
    get_property(done GLOBAL PROPERTY _FERN_VISITED_${library})
    if(done)
        return()
    endif()
    get_property(declared GLOBAL PROPERTY _FERN_DECLARED_${library})
    list(APPEND path ${library})
    foreach(next ${declared})
        _fern_visit_library(${next} "${path}")
    endforeach()
    set_property(GLOBAL PROPERTY _FERN_VISITED_${library} TRUE)
endfunction()

# fern_test(<name> SOURCES files... DEPS targets...): a GoogleTest program registered with CTest.
function(fern_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    set(target test_${name})
    add_executable(${target} ${ARG_SOURCES})
    fern_code(${target})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE FERN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        FERN_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 LABELS ${name} ENVIRONMENT "FERN_TEST_TMP=${PROJECT_BINARY_DIR}/test-tmp")
endfunction()

# fern_bench(<name> SOURCES files... DEPS targets...): a Google Benchmark program. CTest runs it once with a
# tiny time budget so it keeps working; real figures come from running it by hand in a release build.
function(fern_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    set(target bench_${name})
    add_executable(${target} ${ARG_SOURCES})
    fern_code(${target})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    target_compile_definitions(${target} PRIVATE FERN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME bench.${name} COMMAND ${target} --benchmark_min_time=0.001)
    set_tests_properties(bench.${name} PROPERTIES LABELS bench TIMEOUT 300)
endfunction()

# fern_fuzz(<name> SOURCES files... DEPS targets...): a libFuzzer target, built when FERN_FUZZ is on.
function(fern_fuzz name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${ARG_SOURCES})
    fern_code(${target})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    add_dependencies(fuzz_all ${target})
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, in name order.
function(fern_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
