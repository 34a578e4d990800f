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

# fern_module(<layer> <name> [DEPS targets...])
# Builds fern_<layer>_<name> from the folder's *.cpp files. Lua binding files (*_lua.cpp) are collected apart
# into fern_<layer>_bindings so that a module's logic never depends on the Lua runtime.
function(fern_module layer name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB bindings CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_lua.cpp)
    if(bindings)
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
    # Host modules use each other both ways (a UI element hosts actions, an action finds its UI element): the
    # linker walks such a group of static libraries several times.
    set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
    set_property(GLOBAL APPEND PROPERTY FERN_${layer}_MODULES ${target})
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
