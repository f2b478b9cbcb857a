# cmake -DOBJDUMP=PATH -DFILE=PROGRAM [-DALSO=name;...] -P check-imports.cmake: fails when
# PROGRAM imports a library that is not one of Windows' known DLLs (or named in ALSO).
# Windows maps its known DLLs from the system directory whatever the search order says;
# any other imported library is looked for beside the program first, where a file of that
# name (a downloads folder) would run before the program's first line. The list is the
# known DLLs that Windows 7 to 11 all have.
cmake_minimum_required(VERSION 3.25)
set(_known advapi32 clbcatq comdlg32 difxapi gdi32 imagehlp imm32 kernel32 msctf msvcrt
  normaliz nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shell32 shlwapi user32 wldap32
  ws2_32 ntdll)
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE} does not exist")
endif()
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE _dump RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${FILE} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" _imports "${_dump}")
if(NOT _imports)
  message(FATAL_ERROR "${FILE}: no imports found in the dump")
endif()
set(_bad)
set(_all)
foreach(_line IN LISTS _imports)
  string(REGEX REPLACE "DLL Name: *" "" _name "${_line}")
  string(STRIP "${_name}" _name)
  string(TOLOWER "${_name}" _name)
  string(REGEX REPLACE "\\.dll$" "" _name "${_name}")
  list(APPEND _all ${_name})
  if(NOT _name IN_LIST _known AND NOT _name IN_LIST ALSO)
    list(APPEND _bad ${_name})
  endif()
endforeach()
if(_bad)
  message(FATAL_ERROR "${FILE} imports libraries that are not known DLLs: ${_bad}")
endif()
message(STATUS "${FILE}: imports ${_all}")
