# Installs a build into a scratch prefix and checks what a host gets there:
# the include folder holds exactly the public headers, each of them compiles
# on its own from the installed tree (so none needs a header left out), even
# with -Wsign-conversion, and together they define no macro but those a host
# asks for: the Win32 names of the WGL-shaped calls (PFD_, WGL_, ERROR_) and
# the class-information macros of a published form, and EXTRA_MACROS.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCXX=... -DPUBLIC_HEADERS=a.h;b.h
#         [-DEXTRA_MACROS=NAME;...] -P InstalledTree.cmake
cmake_minimum_required(VERSION 3.22...3.25)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "installing ${BUILD_DIR} failed")
endif()

file(GLOB_RECURSE installed RELATIVE ${prefix}/include ${prefix}/include/*)
list(SORT installed)
set(expected "")
foreach(header IN LISTS PUBLIC_HEADERS)
  list(APPEND expected glpanel/${header})
endforeach()
list(SORT expected)
if(NOT installed STREQUAL expected)
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  message(FATAL_ERROR "the installed include folder differs from the public headers: not public but installed: ${extra}; public but missing: ${missing}")
endif()

set(flags -std=c++20 -Wall -Wextra -Wsign-conversion -Werror -I${prefix}/include)
# Runs the compiler over SOURCE with the MODE option, ending the check with
# PROBLEM and the compiler's words when it fails; RESULT gets its output.
function(run_compiler source mode problem result)
  file(WRITE ${WORK_DIR}/check.cpp "${source}")
  execute_process(COMMAND ${CXX} ${flags} ${mode} ${WORK_DIR}/check.cpp
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${problem}:\n${errors}")
  endif()
  set(${result} "${output}" PARENT_SCOPE)
endfunction()

set(all "")
set(system "")
foreach(header IN LISTS installed)
  run_compiler("#include <${header}>\n" -fsyntax-only
    "<${header}> does not compile on its own from the installed tree" unused)
  string(APPEND all "#include <${header}>\n")
  # What the header includes from elsewhere, for the macros those define.
  file(STRINGS ${prefix}/include/${header} lines REGEX "^#include <")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "<glpanel/")
      string(APPEND system "${line}\n")
    endif()
  endforeach()
endforeach()

function(defined_macros source result)
  run_compiler("${source}" "-dM;-E" "preprocessing for the macro list failed" text)
  string(REGEX MATCHALL "#define [A-Za-z_0-9]+" definitions "${text}")
  list(TRANSFORM definitions REPLACE "#define " "")
  set(${result} ${definitions} PARENT_SCOPE)
endfunction()
defined_macros("${all}" ours)
defined_macros("${system}" theirs)
list(REMOVE_ITEM ours ${theirs})
set(stray "")
foreach(name IN LISTS ours)
  if(NOT name MATCHES "^(PFD|WGL|ERROR)_" AND NOT name MATCHES "^(DECLARE|DEFINE)_CLASS_INFO$"
      AND NOT name IN_LIST EXTRA_MACROS)
    list(APPEND stray ${name})
  endif()
endforeach()
if(stray)
  message(FATAL_ERROR "the public headers define macros a host did not ask for: ${stray}")
endif()
list(LENGTH installed header_count)
list(LENGTH ours macro_count)
message(STATUS "${header_count} public headers installed, each compiling alone; ${macro_count} macros, all a host's to use")
