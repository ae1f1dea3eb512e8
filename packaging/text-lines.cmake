# read_text_lines(PATH OUT): the lines of a UTF-8 text file as a CMake list, LF or CRLF. List
# separators, brackets and backslashes in the text stand as placeholders until
# text_line_restore() puts them back, so that a line holding ";", "[", "]" or ending in "\" (a
# Windows folder) stays one element.
function(read_text_lines path out)
  file(READ "${path}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\\" "<backslash>" text "${text}")
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open-bracket>" text "${text}")
  string(REPLACE "]" "<close-bracket>" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# text_line_restore(VAR): puts the separators, brackets and backslashes back into the line held in VAR.
function(text_line_restore var)
  set(line "${${var}}")
  string(REPLACE "<semicolon>" ";" line "${line}")
  string(REPLACE "<open-bracket>" "[" line "${line}")
  string(REPLACE "<close-bracket>" "]" line "${line}")
  string(REPLACE "<backslash>" "\\" line "${line}")
  set(${var} "${line}" PARENT_SCOPE)
endfunction()
