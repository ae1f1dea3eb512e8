# cmake -DSOURCE=CHANGELOG.md -DTEMPLATE=zrecfix.metainfo.xml.in -DTARGET=zrecfix.metainfo.xml
#       -P metainfo-releases.cmake
# Writes the AppStream metainfo file from its template, with the releases taken from CHANGELOG.md,
# which stays the one list of changes: one <release> per "## X.Y.Z — YYYY-MM-DD hh:mm UTC"
# heading, newest first as there, its items as the release's description. The form of
# CHANGELOG.md is checked by debian-changelog.cmake; here a line of another form fails too.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/text-lines.cmake)

set(digit "[0-9]")
set(two "${digit}${digit}")
set(heading_pattern
    "^## (${digit}+\\.${digit}+\\.${digit}+) — (${two}${two}-${two}-${two}) (${two}:${two}) UTC$")

function(xml_escape var)
  set(text "${${var}}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

set(releases "")
set(item "")
set(in_release OFF)
set(number 0)
# Closes the item being gathered, if any.
macro(close_item)
  if(NOT item STREQUAL "")
    xml_escape(item)
    string(APPEND releases "          <li>${item}</li>\n")
    set(item "")
  endif()
endmacro()
macro(close_release)
  close_item()
  if(in_release)
    string(APPEND releases "        </ul>\n      </description>\n    </release>\n")
  endif()
endmacro()

read_text_lines("${SOURCE}" lines)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  text_line_restore(line)
  if(line MATCHES "${heading_pattern}")
    close_release()
    string(APPEND releases
           "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}T${CMAKE_MATCH_3}:00Z\">\n"
           "      <description>\n        <ul>\n")
    set(in_release ON)
    continue()
  endif()
  if(NOT in_release OR line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^- (.*)$")
    close_item()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ].*)$" AND NOT item STREQUAL "")
    string(APPEND item " ${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "${SOURCE}:${number}: neither a version heading, an item nor its "
                        "continuation: ${line}")
  endif()
endforeach()
close_release()
if(releases STREQUAL "")
  message(FATAL_ERROR "${SOURCE} names no version as \"## X.Y.Z — YYYY-MM-DD hh:mm UTC\"")
endif()
string(REGEX REPLACE "\n$" "" ZRECFIX_RELEASES "${releases}")
configure_file("${TEMPLATE}" "${TARGET}" @ONLY)
