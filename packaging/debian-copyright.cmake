# cmake -DSOURCE=LICENSE -DTARGET=copyright -P debian-copyright.cmake
# Writes the package's copyright file in Debian's machine-readable format from the licence at the
# top of the tree, so the licence text lives in one place: the holder and year from its
# "Copyright (c)" line, the licence text from the paragraphs after it. Debian names the MIT
# licence of this wording "Expat".
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/text-lines.cmake)

read_text_lines("${SOURCE}" lines)
set(holder "")
set(body "")
set(in_body OFF)
foreach(line IN LISTS lines)
  text_line_restore(line)
  if(holder STREQUAL "")
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(holder "${CMAKE_MATCH_1}")
    endif()
  elseif(NOT in_body AND line STREQUAL "")
    set(in_body ON)
  elseif(in_body)
    if(line STREQUAL "")
      string(APPEND body " .\n")
    else()
      string(APPEND body " ${line}\n")
    endif()
  endif()
endforeach()
if(holder STREQUAL "" OR body STREQUAL "")
  message(FATAL_ERROR "${SOURCE} has no \"Copyright (c)\" line followed by the licence text")
endif()

file(WRITE "${TARGET}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: zrecfix

Files: *
Copyright: ${holder}
License: Expat

License: Expat
${body}")
