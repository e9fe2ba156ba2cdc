# Fails when a source includes a header of a folder that the levels table of
# src/README.md does not list among the uses of the source's own folder. Every
# library's include directory is the whole of src/, so the compiler accepts
# any such include and a crossing goes unnoticed until it becomes a cycle.
#   cmake -DROOT=<source dir> -P CheckLevels.cmake
#
# The table is read from ROOT/src/README.md, so it is the one place that says
# which folder uses which: the first table whose header row is
# "| folder | holds | uses |". A row's folder may name its path in backticks
# when it differs from the library name (view_qt (`view/qt`)); a file belongs
# to the row with the longest matching path. The uses cell lists folders and
# outside libraries separated by commas; names that are no row's folder are
# outside libraries and are not checked here. "-" means no folder. A folder a
# row lists must be included by at least one source of that row (its tests do
# not count), so the table does not keep uses the code no longer makes.
#
# The sources of tests/<folder> are held to what the test executable links:
# the library <folder>, the folders named after LINKS in the pw_tests line of
# tests/<folder>/CMakeLists.txt, and every folder those use, directly or not
# (a test builds the objects its library is handed). tests/support and
# tests/data belong to no row and may be included by any test.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P CheckLevels.cmake")
endif()

set(_readme ${ROOT}/src/README.md)
if(NOT EXISTS ${_readme})
  message(FATAL_ERROR "No levels table: ${_readme} is missing")
endif()
file(READ ${_readme} _text)
# The text holds semicolons, and CMake lists are split on them.
string(REPLACE ";" "," _text "${_text}")
string(REPLACE "\n" ";" _lines "${_text}")

set(_names "")
set(_in_table FALSE)
foreach(_line IN LISTS _lines)
  if(NOT _in_table)
    if(_line MATCHES "^\\|[ \t]*folder[ \t]*\\|[ \t]*holds[ \t]*\\|[ \t]*uses[ \t]*\\|[ \t]*$")
      set(_in_table TRUE)
    endif()
    continue()
  endif()
  if(NOT _line MATCHES "^\\|")
    break()
  endif()
  if(_line MATCHES "^\\|[ \t:|-]*$")
    continue() # the separator row
  endif()
  # The folder is the first cell, the uses the last.
  if(NOT _line MATCHES "^\\|([^|]*)\\|.*\\|([^|]*)\\|[ \t]*$")
    message(FATAL_ERROR "A row of the levels table in ${_readme} has no three cells:\n  ${_line}")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" _folder)
  string(STRIP "${CMAKE_MATCH_2}" _uses)
  if(_folder MATCHES "^([A-Za-z0-9_]+)[ \t]*\\(`([^`]+)`\\)$")
    set(_name ${CMAKE_MATCH_1})
    set(_path ${CMAKE_MATCH_2})
  elseif(_folder MATCHES "^[A-Za-z0-9_]+$")
    set(_name ${_folder})
    set(_path ${_folder})
  else()
    message(FATAL_ERROR "The levels table in ${_readme} names a folder it cannot read: '${_folder}'")
  endif()
  list(APPEND _names ${_name})
  set(_path_${_name} ${_path})
  string(REPLACE "`" "" _uses "${_uses}")
  string(REPLACE "," ";" _uses "${_uses}")
  set(_uses_${_name} "")
  foreach(_use IN LISTS _uses)
    string(STRIP "${_use}" _use)
    if(_use AND NOT _use STREQUAL "-")
      list(APPEND _uses_${_name} "${_use}")
    endif()
  endforeach()
endforeach()
if(NOT _names)
  message(FATAL_ERROR "No levels table (| folder | holds | uses |) in ${_readme}")
endif()

# The row a path under src/ (or an include path) belongs to: the longest
# folder path it starts with; empty when none.
function(_row_of relpath out)
  set(_best "")
  set(_best_len 0)
  foreach(_n IN LISTS _names)
    set(_p ${_path_${_n}})
    string(LENGTH "${_p}/" _len)
    string(SUBSTRING "${relpath}" 0 ${_len} _head)
    if(_head STREQUAL "${_p}/" AND _len GREATER _best_len)
      set(_best ${_n})
      set(_best_len ${_len})
    endif()
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()

# What the tests of a folder may include: the closure of the folder's row and
# the rows its pw_tests line links.
function(_test_uses name out)
  set(_todo ${name})
  set(_cmake ${ROOT}/tests/${name}/CMakeLists.txt)
  if(EXISTS ${_cmake})
    file(READ ${_cmake} _script)
    if(_script MATCHES "pw_tests\\([ \t\n]*${name}[ \t\n]+LINKS[ \t\n]+([^)]*)\\)")
      string(REGEX REPLACE "[ \t\n]+" ";" _links "${CMAKE_MATCH_1}")
      list(APPEND _todo ${_links})
    endif()
  endif()
  # Outside libraries (Qt6::Test, "Qt Widgets") join the closure too, but
  # no row's name matches them and they use nothing.
  set(_closure "")
  while(_todo)
    list(POP_FRONT _todo _n)
    list(FIND _closure "${_n}" _at)
    if(_at EQUAL -1)
      list(APPEND _closure "${_n}")
      list(APPEND _todo ${_uses_${_n}})
    endif()
  endwhile()
  set(${out} "${_closure}" PARENT_SCOPE)
endfunction()

set(_found "")
foreach(_area src tests)
  file(GLOB_RECURSE _files RELATIVE ${ROOT}/${_area} ${ROOT}/${_area}/*.h ${ROOT}/${_area}/*.cpp)
  list(SORT _files)
  foreach(_rel IN LISTS _files)
    if(_area STREQUAL "src")
      _row_of("${_rel}" _own)
    else()
      # tests/<library name>/, whatever the library's path under src/.
      string(REGEX REPLACE "/.*" "" _own "${_rel}")
      list(FIND _names "${_own}" _at)
      if(_at EQUAL -1)
        set(_own "")
      elseif(NOT DEFINED _test_uses_${_own})
        _test_uses(${_own} _test_uses_${_own})
      endif()
    endif()
    if(NOT _own)
      # tests/support and tests/data serve every test; a source folder
      # without a row has no levels at all.
      if(_area STREQUAL "src")
        string(APPEND _found "\n  src/${_rel}: its folder has no row in the levels table")
      endif()
      continue()
    endif()
    # Both include forms count: "x/..." and <x/...> are searched in src/ alike,
    # and "../x/..." is read from the including file's own folder.
    file(STRINGS ${ROOT}/${_area}/${_rel} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*/")
    get_filename_component(_dir "${ROOT}/${_area}/${_rel}" DIRECTORY)
    foreach(_inc IN LISTS _includes)
      if(NOT _inc MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
        continue()
      endif()
      set(_written ${CMAKE_MATCH_1})
      set(_target_path ${_written})
      if(_written MATCHES "^\\.\\.?/")
        # A path relative to the including file: where it lands under src/
        # (or under tests/, whose folders are named after the libraries).
        get_filename_component(_abs "${_dir}/${_written}" ABSOLUTE)
        file(RELATIVE_PATH _from_root "${ROOT}" "${_abs}")
        if(_from_root MATCHES "^(src|tests)/(.*)$")
          set(_target_path ${CMAKE_MATCH_2})
        else()
          continue()
        endif()
      endif()
      _row_of("${_target_path}" _target)
      if(NOT _target OR _target STREQUAL _own)
        continue()
      endif()
      if(_area STREQUAL "src")
        list(FIND _uses_${_own} ${_target} _at)
        if(NOT _at EQUAL -1)
          set(_made_${_own}_${_target} TRUE)
        endif()
      else()
        list(FIND _test_uses_${_own} ${_target} _at)
      endif()
      if(_at EQUAL -1)
        string(APPEND _found "\n  ${_area}/${_rel}: ${_own} includes \"${_written}\" of ${_target}")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(_n IN LISTS _names)
  foreach(_use IN LISTS _uses_${_n})
    list(FIND _names "${_use}" _at)
    if(NOT _at EQUAL -1 AND NOT _made_${_n}_${_use})
      string(APPEND _found "\n  src/README.md: ${_n} lists ${_use}, which no source of ${_n} includes")
    endif()
  endforeach()
endforeach()

if(_found)
  message(FATAL_ERROR "The levels table of src/README.md and the includes disagree: an include of a folder "
    "the table does not list among the uses of the including folder (list the use in the table if it is "
    "right, otherwise remove the include), or a use no include makes (remove it from the table and from "
    "the folder's links):${_found}")
endif()
list(LENGTH _names _count)
message(STATUS "Every include of ${ROOT}/src and ${ROOT}/tests keeps to the ${_count} rows of the levels table")
