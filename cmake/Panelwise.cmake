# Helpers that keep each folder's CMakeLists.txt to a line or two.

# Sources of a target are compiled a few at a time as one unit: most of the
# build's time is the same Qt, GoogleTest and standard headers read again for
# every source, and a batch reads them once. The sources named in <apart> are
# compiled alone, because a file-local name of theirs is file-local in another
# source of the target too.
function(pw_unity target apart)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${PW_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  foreach(_apart ${apart})
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${_apart} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# The sources of the current folder matching a pattern, with RECURSE those of
# its subfolders too, but for a subfolder named main.
function(pw_sources out recurse pattern)
  if(recurse)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    list(FILTER _found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(.*/)?main/")
  else()
    file(GLOB _found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
  endif()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# pw_library(<folder> [RECURSE] [LINKS <targets>...] [APART <files>...])
# One static library from every .cpp of src/<folder>: not its subfolders, or
# with RECURSE those too (a folder cut by feature), except a subfolder named
# main, which holds an executable's entry point.
# Compiled in batches (see pw_unity); APART names the sources compiled alone,
# by their path below the folder.
function(pw_library name)
  cmake_parse_arguments(PW "RECURSE" "" "LINKS;APART" ${ARGN})
  pw_sources(_srcs "${PW_RECURSE}" "*.cpp")
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    pw_unity(${name} "${PW_APART}")
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${PW_LINKS})
  else()
    # Header-only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${PW_LINKS})
  endif()
endfunction()

# One precompiled GoogleTest header serves every test target. Each test source
# includes it, and alone it costs a test source about three plain sources to
# compile; built once and reused, it costs one. It holds no Qt header: a
# precompiled header is loaded whole into every source, and with the Qt
# Widgets headers it grew many times larger than the sources that read it
# (the build got slower). The header is valid only for sources compiled with
# the same code options, so every test source is compiled position
# independent, as Qt asks of the windowed ones anyway.
# Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without it.
function(pw_test_pch target)
  if(NOT TARGET pw_test_pch)
    file(WRITE ${CMAKE_BINARY_DIR}/pw_test_pch.cpp "")
    add_library(pw_test_pch OBJECT ${CMAKE_BINARY_DIR}/pw_test_pch.cpp)
    target_link_libraries(pw_test_pch PRIVATE GTest::gtest)
    target_compile_options(pw_test_pch PRIVATE -fPIC)
    target_precompile_headers(pw_test_pch PRIVATE <gtest/gtest.h> <string> <vector>)
  endif()
  target_compile_options(${target} PRIVATE -fPIC -Winvalid-pch)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # Inlined from a precompiled header, g++ 12 takes std::string's small
    # buffer copies for writes out of bounds (std::string(PW_TEST_DATA) +
    # "/name"); it does not when it reads the same header as text.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
  target_precompile_headers(${target} REUSE_FROM pw_test_pch)
endfunction()

# pw_tests(<folder> [RECURSE] [SHARDS <n>] [LINKS <targets>...] [APART <files>...]
#          [LIBRARY <library> FOLDERS <subfolders>...])
# One test executable <folder>_tests from every *_test.cpp of tests/<folder>
# (with RECURSE, of its subfolders too), linked with the folder's library,
# GoogleTest and the shared test support.
# Compiled in batches as the libraries are; RECURSE and APART as for pw_library.
# SHARDS splits the executable's tests into n ctest entries (<folder>,
# <folder>_2 ...) that run side by side: the long suites would otherwise
# leave the other cores idle at the end of a sanitizer run.
# A folder whose tests run too long for one executable is cut into several:
# each pw_tests line then names its own executable, the LIBRARY it tests and
# the subfolders (with everything below them) whose sources it takes. Each
# such executable lives in a build folder of its own name, as if it had a
# source folder, so whatever runs a folder's executable finds it there and
# the parts of one suite run side by side.
function(pw_tests name)
  cmake_parse_arguments(PW "RECURSE" "SHARDS;LIBRARY" "LINKS;APART;FOLDERS" ${ARGN})
  if(PW_FOLDERS)
    set(_srcs "")
    foreach(_folder ${PW_FOLDERS})
      file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*_test.cpp)
      list(APPEND _srcs ${_found})
    endforeach()
  else()
    pw_sources(_srcs "${PW_RECURSE}" "*_test.cpp")
  endif()
  if(NOT _srcs)
    return()
  endif()
  if(NOT PW_LIBRARY)
    set(PW_LIBRARY ${name})
  endif()
  set(_dir ${CMAKE_CURRENT_BINARY_DIR})
  if(PW_FOLDERS)
    set(_dir ${CMAKE_BINARY_DIR}/tests/${name})
  endif()
  add_executable(${name}_tests ${_srcs} ${CMAKE_SOURCE_DIR}/tests/support/PlatformReset.cpp)
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_dir})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name}_tests PRIVATE ${PW_LIBRARY} ${PW_LINKS} platform GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE PW_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  pw_unity(${name}_tests "${PW_APART}")
  pw_test_pch(${name}_tests)
  if(NOT PW_SHARDS)
    set(PW_SHARDS 1)
  endif()
  # The long suites start first: the parts of a cut folder are long too.
  math(EXPR _cost "${PW_SHARDS} * 10")
  if(PW_FOLDERS)
    set(_cost 40)
  endif()
  set(_entries)
  foreach(_shard RANGE 1 ${PW_SHARDS})
    set(_entry ${name})
    if(_shard GREATER 1)
      set(_entry ${name}_${_shard})
    endif()
    set(_env "QT_QPA_PLATFORM=offscreen")
    if(PW_SHARDS GREATER 1)
      math(EXPR _index "${_shard} - 1")
      list(APPEND _env "GTEST_TOTAL_SHARDS=${PW_SHARDS}" "GTEST_SHARD_INDEX=${_index}")
    endif()
    add_test(NAME ${_entry} COMMAND ${name}_tests WORKING_DIRECTORY ${_dir})
    # A sanitizer build on a loaded machine runs the long suites several
    # times slower than an idle one: the limit only catches a hang.
    set_tests_properties(${_entry} PROPERTIES ENVIRONMENT "${_env}" COST ${_cost} TIMEOUT 3600)
    list(APPEND _entries ${_entry})
  endforeach()
  set_property(GLOBAL PROPERTY PW_TEST_ENTRIES_${name} ${_entries})
endfunction()

# pw_bench(<name> [LINKS <targets>...])
# One benchmark executable <name>_bench from every .cpp of bench/<name>.
# Built with the tests so it never rots; run by hand (bench/README.md).
function(pw_bench name)
  cmake_parse_arguments(PW "" "" "LINKS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name}_bench ${_srcs})
  target_include_directories(${name}_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name}_bench PRIVATE ${PW_LINKS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# pw_fuzz(<name> SOURCE <file> [LINKS <targets>...] [SEEDS <dir>] [OPTIONS <flags>...])
# A libFuzzer target when the compiler is clang; otherwise the same entry
# point behind a small driver that replays files, so the target always builds
# and its seed corpus runs as a test. Under libFuzzer the seed folder is
# written beside the binary (<name>_fuzz.seeds), and so are the OPTIONS, extra
# libFuzzer flags such as -max_len (<name>_fuzz.options), where
# `./build.sh fuzz` finds them: one pw_fuzz line is all a new target needs.
# Keep in the seed folder every input that once crashed the target.
function(pw_fuzz name)
  cmake_parse_arguments(PW "" "SOURCE;SEEDS" "LINKS;OPTIONS" ${ARGN})
  # FuzzLimits.cpp holds every target's pictures to the run's own memory limits.
  add_executable(${name}_fuzz ${PW_SOURCE} ${CMAKE_SOURCE_DIR}/fuzz/FuzzLimits.cpp)
  target_link_libraries(${name}_fuzz PRIVATE ${PW_LINKS} image)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND PW_LIBFUZZER)
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_fuzz.seeds "${PW_SEEDS}")
    list(JOIN PW_OPTIONS " " _options)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_fuzz.options "${_options}")
    if(NOT TARGET fuzz_targets)
      add_custom_target(fuzz_targets)
    endif()
    add_dependencies(fuzz_targets ${name}_fuzz)
  else()
    target_sources(${name}_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(PW_SEEDS)
      add_test(NAME fuzz_${name} COMMAND ${name}_fuzz ${PW_SEEDS})
    endif()
  endif()
endfunction()

# SANE's test backend loses the buffer of the reader thread a cancelled scan
# stops (inside the library, and only when that thread is slow), so the leak
# check would pass or fail by timing. Under the sanitizers the scanner tests
# of a test binary run as an entry of their own without the leak check; the
# rest of the binary keeps it.
function(pw_scanner_tests_apart name filter)
  if(PW_SANITIZE)
    get_property(_entries GLOBAL PROPERTY PW_TEST_ENTRIES_${name})
    set_property(TEST ${_entries} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${filter}")
    add_test(NAME ${name}_scanner COMMAND ${name}_tests --gtest_filter=${filter})
    set_tests_properties(${name}_scanner PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
endfunction()
