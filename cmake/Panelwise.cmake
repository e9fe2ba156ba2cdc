# Helpers that keep each folder's CMakeLists.txt to a line or two.

# Precompiled headers. A test source that holds nothing but the GoogleTest
# header costs about three plain sources to compile, and a windowed source a
# few Qt Widgets headers four; compiled once per target, those headers cost
# one source instead. Headers are named as their sources include them (through
# -I, never by absolute path), so the precompiled header's text is the same in
# every checkout and ccache shares it. No test uses GoogleMock, so it stays
# out until one does. Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to
# build without them (and to find a source that leans on a header it does not
# include).
set(PW_PCH_TESTS
  <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <limits>
  <memory> <string> <vector> <support/ImageCompare.h> <support/ScratchFolder.h>)
set(PW_PCH_QT
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDir> <QImage> <QKeyEvent> <QLabel>
  <QLineEdit> <QMainWindow> <QMenu> <QMenuBar> <QMessageBox> <QMouseEvent> <QPainter> <QPixmap>
  <QPushButton> <QScrollBar> <QStatusBar> <QTimer> <QWidget>)

# pw_qt(<target>)
# A windowed library: moc over its headers, the Qt Widgets headers
# precompiled. Its tests get the same headers (pw_tests).
function(pw_qt target)
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_srcs ${target} SOURCES)
  set(_headers "")
  foreach(_s IN LISTS _srcs)
    get_filename_component(_d ${_s} DIRECTORY)
    if(NOT _d)
      set(_d ${_dir})
    endif()
    file(GLOB _h CONFIGURE_DEPENDS ${_d}/*.h)
    list(APPEND _headers ${_h})
  endforeach()
  list(REMOVE_DUPLICATES _headers)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_sources(${target} PRIVATE ${_headers})
  target_precompile_headers(${target} PRIVATE ${PW_PCH_QT})
  target_compile_options(${target} PRIVATE ${PW_PCH_OPTIONS})
  set_property(GLOBAL APPEND PROPERTY PW_QT_TARGETS ${target})
endfunction()

# pw_library(<folder> [LINKS <targets>...])
# One static library from every .cpp of src/<folder> (not its subfolders).
function(pw_library name)
  cmake_parse_arguments(PW "" "" "LINKS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${PW_LINKS})
  else()
    # Header-only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${PW_LINKS})
  endif()
endfunction()

# pw_tests(<folder> [LINKS <targets>...])
# One test executable <folder>_tests from every *_test.cpp of tests/<folder>,
# linked with the folder's library, GoogleTest and the shared test support.
function(pw_tests name)
  cmake_parse_arguments(PW "" "" "LINKS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name}_tests ${_srcs})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name}_tests PRIVATE ${name} ${PW_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE PW_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  # A test of a windowed library, or one that links one, gets the Qt
  # headers and the Qt test suite too.
  get_property(_qt GLOBAL PROPERTY PW_QT_TARGETS)
  set(_pch ${PW_PCH_TESTS})
  foreach(_l IN ITEMS ${name} ${PW_LINKS})
    if(_l IN_LIST _qt)
      list(APPEND _pch ${PW_PCH_QT} <support/QtTestSuite.h>)
      break()
    endif()
  endforeach()
  target_precompile_headers(${name}_tests PRIVATE ${_pch})
  target_compile_options(${name}_tests PRIVATE ${PW_PCH_OPTIONS})
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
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
  add_executable(${name}_fuzz ${PW_SOURCE})
  target_link_libraries(${name}_fuzz PRIVATE ${PW_LINKS})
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
