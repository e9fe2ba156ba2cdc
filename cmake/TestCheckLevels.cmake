# Runs CheckLevels.cmake over the small tree in tests/data/levels, which holds
# one crossing of each kind beside includes that keep to its table, and fails
# unless the check fails and reports exactly the crossings.
#   cmake -DROOT=<source dir> -P TestCheckLevels.cmake
cmake_minimum_required(VERSION 3.25)
set(_tree ${ROOT}/tests/data/levels)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${_tree} -P ${ROOT}/cmake/CheckLevels.cmake
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(_out "${_out}${_err}")

set(_expected
  # upward, to a folder above
  [[src/low/Bad.cpp: low includes "top/Top.h" of top]]
  # a folder below, but not listed: uses are not transitive
  [[src/top/Skip.h: top includes "base/Base.h" of base]]
  # a subfolder with a row of its own is another folder
  [[src/top/Up.cpp: top includes "top/qt/Window.h" of top_qt]]
  # ... and a file in it is held to that row, not to its parent's
  [[src/top/qt/Window.cpp: top_qt includes "low/Low.h" of low]]
  [[src/stray/Stray.h: its folder has no row in the levels table]]
  # the angle-bracket form and a path relative to the including file
  [[src/low/Angle.cpp: low includes "top/Top.h" of top]]
  [[src/low/Relative.cpp: low includes "../top/Top.h" of top]]
  # a test above what its executable links
  [[tests/low/Low_test.cpp: low includes "top/Top.h" of top]]
  # a use no source of the folder makes, though its test does
  [[src/README.md: idle lists base, which no source of idle includes]])

set(_failures "")
if(_rc EQUAL 0)
  string(APPEND _failures "\n  the check passed a tree with crossings")
endif()
foreach(_line IN LISTS _expected)
  string(FIND "${_out}" "${_line}" _at)
  if(_at EQUAL -1)
    string(APPEND _failures "\n  not reported: ${_line}")
  endif()
endforeach()
# Nothing else: every other include of the tree keeps to its table.
string(REGEX MATCHALL "\n[ \t]+(src|tests)/[^\n]*" _reported "${_out}")
list(LENGTH _reported _count)
list(LENGTH _expected _want)
if(NOT _count EQUAL _want)
  string(APPEND _failures "\n  ${_count} lines reported, ${_want} expected")
endif()

if(_failures)
  message(FATAL_ERROR "The level check missed or invented crossings:${_failures}\nIts output:\n${_out}")
endif()
message(STATUS "The level check reports the ${_want} crossings of ${_tree}")
