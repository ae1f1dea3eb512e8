# cmake -DSOURCE=CHANGELOG.md -DSOURCE_RU=changes.ru.md -DTEMPLATE=zrecfix.metainfo.xml.in
#       -DTARGET=zrecfix.metainfo.xml -P metainfo-releases.cmake
# Writes the AppStream metainfo file from its template, with the releases taken from CHANGELOG.md,
# which stays the one list of changes: one <release> per "## X.Y.Z — YYYY-MM-DD hh:mm UTC"
# heading, newest first as there, its items as the release's description, followed by the items
# of the same version's "## X.Y.Z — DD.MM.YYYY" section of the Russian list, each marked
# xml:lang="ru" (AppStream translates a description item by item). A version the Russian list
# lacks fails, and so does a line of either file that is neither a heading, an item nor its
# continuation.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/text-lines.cmake)

set(digit "[0-9]")
set(two "${digit}${digit}")
set(version_pattern "${digit}+\\.${digit}+\\.${digit}+")
set(heading_pattern "^## (${version_pattern}) — (${two}${two}-${two}-${two}) (${two}:${two}) UTC$")
set(heading_pattern_ru "^## (${version_pattern}) — ${two}\\.${two}\\.${two}${two}$")

function(xml_escape var)
  set(text "${${var}}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# read_release_notes(PATH PATTERN LANG PREFIX): for each "## " heading of PATH that matches
# PATTERN (its first group the version, any further two the date and time), in order, appends the
# version to PREFIX_versions, sets PREFIX_stamp_VERSION to "DATE TIME" and PREFIX_items_VERSION
# to the version's items as <li> elements, marked xml:lang="LANG" unless LANG is empty. Lines
# before the first heading are the file's preamble.
function(read_release_notes path pattern lang prefix)
  set(lang_attribute "")
  if(NOT lang STREQUAL "")
    set(lang_attribute " xml:lang=\"${lang}\"")
  endif()
  set(versions "")
  set(current "")
  set(item "")
  set(number 0)
  read_text_lines("${path}" lines)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    text_line_restore(line)
    set(starts_item OFF)
    if(line MATCHES "${pattern}")
      set(heading ON)
      set(next_version "${CMAKE_MATCH_1}")
      set(next_stamp "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
    else()
      set(heading OFF)
      if(current STREQUAL "" OR line STREQUAL "")
        continue()
      endif()
      if(line MATCHES "^- (.*)$")
        set(starts_item ON)
        set(next_item "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^  ([^ ].*)$" AND NOT item STREQUAL "")
        string(APPEND item " ${CMAKE_MATCH_1}")
        continue()
      else()
        message(FATAL_ERROR "${path}:${number}: neither a version heading, an item nor its "
                            "continuation: ${line}")
      endif()
    endif()
    # A heading or a new item closes the item being gathered.
    if(NOT item STREQUAL "")
      xml_escape(item)
      string(APPEND items_${current} "          <li${lang_attribute}>${item}</li>\n")
      set(item "")
    endif()
    if(heading)
      set(current "${next_version}")
      list(APPEND versions "${current}")
      set(items_${current} "")
      set(${prefix}_stamp_${current} "${next_stamp}" PARENT_SCOPE)
    elseif(starts_item)
      set(item "${next_item}")
    endif()
  endforeach()
  if(NOT item STREQUAL "")
    xml_escape(item)
    string(APPEND items_${current} "          <li${lang_attribute}>${item}</li>\n")
  endif()
  foreach(version IN LISTS versions)
    set(${prefix}_items_${version} "${items_${version}}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_versions "${versions}" PARENT_SCOPE)
endfunction()

read_release_notes("${SOURCE}" "${heading_pattern}" "" english)
read_release_notes("${SOURCE_RU}" "${heading_pattern_ru}" ru russian)
if(english_versions STREQUAL "")
  message(FATAL_ERROR "${SOURCE} names no version as \"## X.Y.Z — YYYY-MM-DD hh:mm UTC\"")
endif()
set(releases "")
foreach(version IN LISTS english_versions)
  if(NOT version IN_LIST russian_versions)
    message(FATAL_ERROR "${SOURCE_RU} has no section \"## ${version} — DD.MM.YYYY\"")
  endif()
  string(REPLACE " " ";" stamp "${english_stamp_${version}}")
  list(GET stamp 0 date)
  list(GET stamp 1 time)
  string(APPEND releases
         "    <release version=\"${version}\" date=\"${date}T${time}:00Z\">\n"
         "      <description>\n        <ul>\n"
         "${english_items_${version}}${russian_items_${version}}"
         "        </ul>\n      </description>\n    </release>\n")
endforeach()
string(REGEX REPLACE "\n$" "" ZRECFIX_RELEASES "${releases}")
configure_file("${TEMPLATE}" "${TARGET}" @ONLY)
