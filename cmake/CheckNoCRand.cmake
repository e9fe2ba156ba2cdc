# Fails when any source calls the C library's rand or srand. The program's
# filters and brushes repeat their pixels from a seed of the program's own
# generator (platform/Random.h); one stray rand() would draw from another
# sequence with another range, and nothing else would notice.
#   cmake -DROOT=<source dir> -P CheckNoCRand.cmake
file(GLOB_RECURSE _files
  ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
  ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
set(_found "")
foreach(_f ${_files})
  file(STRINGS ${_f} _lines REGEX "rand[ \t]*\\(")
  foreach(_line ${_lines})
    string(REGEX REPLACE "//.*$" "" _code "${_line}")
    if(_code MATCHES "(^|[^A-Za-z0-9_])s?rand[ \t]*\\(")
      string(APPEND _found "\n  ${_f}: ${_line}")
    endif()
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "Calls of the C library's rand or srand; use kiln::Random and kiln::SeedRandom:${_found}")
endif()
message(STATUS "No call of the C library's rand or srand in ${ROOT}")
