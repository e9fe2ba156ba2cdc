# Fails when a C++ source differs from what clang-format makes of it with the
# repository's .clang-format, and names the files; `clang-format -i <file>`
# mends one. The files are the ones git tracks (a tree outside git: every
# .h and .cpp under src, tests, bench and fuzz).
#   cmake -DROOT=<source dir> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format was not found when the build was configured; "
    "install clang-format (./build.sh installs it) and configure again")
endif()

set(_files "")
find_program(_git git)
if(_git AND EXISTS ${ROOT}/.git)
  execute_process(COMMAND ${_git} ls-files -- "*.cpp" "*.h"
    WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE _rc OUTPUT_VARIABLE _listed)
  if(_rc EQUAL 0)
    string(REPLACE "\n" ";" _files "${_listed}")
    list(FILTER _files EXCLUDE REGEX "^$")
  endif()
endif()
if(NOT _files)
  file(GLOB_RECURSE _files RELATIVE ${ROOT}
    ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
    ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
endif()
# A file git still lists but that was deleted in the working tree is not
# the formatter's business.
set(_present "")
foreach(_f IN LISTS _files)
  if(EXISTS ${ROOT}/${_f})
    list(APPEND _present ${_f})
  endif()
endforeach()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${_present}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
list(LENGTH _present _count)
if(NOT _rc EQUAL 0)
  # One line a file, then the start of clang-format's own report.
  string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted" _hits "${_err}")
  set(_names "")
  foreach(_h IN LISTS _hits)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error: code should be clang-formatted$" "" _h "${_h}")
    list(APPEND _names ${_h})
  endforeach()
  list(REMOVE_DUPLICATES _names)
  list(JOIN _names "\n  " _names)
  string(SUBSTRING "${_err}" 0 6000 _first)
  message(FATAL_ERROR "Files that differ from .clang-format (mend with clang-format -i):\n  ${_names}\n\n"
    "The first differences:\n${_first}")
endif()
message(STATUS "All ${_count} sources of ${ROOT} match .clang-format")
