# cmake -DSOURCE=CHANGELOG.md -DTARGET=changelog -DPACKAGE=name -DMAINTAINER="Name <address>"
#       -P debian-changelog.cmake
# Writes the package's changelog in Debian's format from CHANGELOG.md, which stays the one list of
# changes. CHANGELOG.md keeps to a small form: one "## X.Y.Z — YYYY-MM-DD hh:mm UTC" heading per
# version, newest first, each followed by "- " items whose further lines are indented by two
# blanks; text before the first version is left out. Anything else in a version fails the build,
# and so does a line that would come out longer than Debian's 80 columns.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/text-lines.cmake)

set(digit "[0-9]")
set(two "${digit}${digit}")
set(heading_pattern
    "^## (${digit}+\\.${digit}+\\.${digit}+) — (${two}${two})-(${two})-(${two}) (${two}):(${two}) UTC$")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(day_names Sun Mon Tue Wed Thu Fri Sat)
string(ASCII 128 continuation_first)  # the bytes that continue a UTF-8 character
string(ASCII 191 continuation_last)
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)

# The date line of an entry, "Fri, 18 Dec 2026 17:50:00 +0000", as Debian's changelog wants it.
function(rfc2822_date year month day hour minute out)
  string(REGEX REPLACE "^0" "" month "${month}")
  string(REGEX REPLACE "^0" "" day_number "${day}")
  math(EXPR index "${month} - 1")
  list(GET month_names ${index} month_name)
  list(GET month_offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day_number}) % 7")
  list(GET day_names ${weekday} day_name)
  set(${out} "${day_name}, ${day} ${month_name} ${year} ${hour}:${minute}:00 +0000" PARENT_SCOPE)
endfunction()

set(text "")
set(trailer "")
set(number 0)
read_text_lines("${SOURCE}" lines)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  text_line_restore(line)
  if(line MATCHES "${heading_pattern}")
    set(version ${CMAKE_MATCH_1})
    rfc2822_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5}
                 ${CMAKE_MATCH_6} date)
    string(APPEND text "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${date}\n\n")
    continue()
  endif()
  if(trailer STREQUAL "" OR line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^- (.*)$")
    set(out "  * ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ].*)$")
    set(out "    ${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "${SOURCE}:${number}: neither a version heading, an item nor its "
                        "continuation: ${line}")
  endif()
  # Cyrillic letters take two bytes each in UTF-8; count characters, not bytes.
  string(REGEX REPLACE "[${continuation_first}-${continuation_last}]" "" lead_bytes "${out}")
  string(LENGTH "${lead_bytes}" columns)
  if(columns GREATER 80)
    message(FATAL_ERROR "${SOURCE}:${number}: too long for a Debian changelog (${columns} "
                        "columns, 80 at most): ${line}")
  endif()
  string(APPEND text "${out}\n")
endforeach()
if(trailer STREQUAL "")
  message(FATAL_ERROR "${SOURCE} names no version as \"## X.Y.Z — YYYY-MM-DD hh:mm UTC\"")
endif()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
file(WRITE "${TARGET}" "${text}${trailer}")
