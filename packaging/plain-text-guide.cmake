# cmake -DSOURCE=guide.md -DTARGET=guide.txt [-DMARKDOWN=OFF] -P plain-text-guide.cmake
# Writes a text file the way Windows Notepad shows it as written: a UTF-8 byte order mark first
# and CRLF line ends. A Markdown source (the default) loses its marks on the way, since Notepad
# would show them as they are: a heading becomes a line of its own, a fenced block its indented
# lines, an inline code span or an emphasis its bare text, a link its text and address, and a
# list item keeps or gets a dash. The guide uses no other Markdown; the release document tests
# check that no mark is left.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/text-lines.cmake)
if(NOT DEFINED MARKDOWN)
  set(MARKDOWN ON)
endif()

read_text_lines("${SOURCE}" lines)
set(text "")
set(in_fence OFF)
foreach(line IN LISTS lines)
  text_line_restore(line)
  if(MARKDOWN)
    if(line MATCHES "^[ ]*```")
      if(in_fence)
        set(in_fence OFF)
      else()
        set(in_fence ON)
      endif()
      continue()
    endif()
    if(in_fence)
      set(line "    ${line}")
    elseif(line MATCHES "^#+[ ]+(.*)$")
      string(REGEX REPLACE "[ ]+#+[ ]*$" "" line "${CMAKE_MATCH_1}")
    else()
      # Four leading blanks make a code block, which stays as it stands.
      if(NOT line MATCHES "^    ")
        string(REGEX REPLACE "^([ ]*)[*+] " "\\1- " line "${line}")
        string(REGEX REPLACE "!?\\[([^]]*)\\]\\(([^)]*)\\)" "\\1 (\\2)" line "${line}")
        string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "\\1" line "${line}")
        string(REGEX REPLACE "__([^_]+)__" "\\1" line "${line}")
      endif()
      string(REPLACE "`" "" line "${line}")
    endif()
  endif()
  string(APPEND text "${line}\r\n")
endforeach()

string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${TARGET}" "${byte_order_mark}${text}")
