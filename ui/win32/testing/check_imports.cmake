# Fails unless PROGRAM imports only libraries that every Windows installation has. The import list
# comes from OBJDUMP -p PROGRAM, or, for the check's own tests, from the file DUMP.
cmake_minimum_required(VERSION 3.25)
if(DUMP)
  file(READ ${DUMP} dump)
else()
  execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
  endif()
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(system_libraries
  advapi32 comctl32 comdlg32 gdi32 kernel32 msvcrt ole32 shell32 user32 uxtheme version)
foreach(import IN LISTS imports)
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" name "${import}")
  string(TOLOWER "${name}" name)
  # API sets resolve to system libraries, except the universal C runtime's, which Windows 7 and 8
  # only have with an update installed.
  if(name MATCHES "^api-ms-win-crt-" OR
     (NOT name IN_LIST system_libraries AND NOT name MATCHES "^api-ms-win-"))
    message(FATAL_ERROR "${PROGRAM} imports ${name}.dll, which Windows does not bring")
  endif()
  message(STATUS "imports ${name}.dll")
endforeach()
if(NOT imports)
  message(FATAL_ERROR "no imports found in ${PROGRAM}")
endif()
