# The release packages, built by CPack from what `cmake --install` lays out: on Windows a ZIP of
# the one executable, the user guide and the Russian list of changes as plain text and the
# licence, on Linux a .deb of the program, its menu entry, its icon, its AppStream file, its
# manual pages, the user guide, the Russian list of changes and the copyright file and changelog
# Debian asks for. The version is the project's, the same as in the Windows VERSIONINFO.
include(GNUInstallDirs)

set(ZRECFIX_USER_GUIDE ${PROJECT_SOURCE_DIR}/docs/user-guide.ru.md)
set(ZRECFIX_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(ZRECFIX_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# zrecfix_notepad_text(TARGET SOURCE OUTPUT COMMENT [-DMARKDOWN=OFF]): the build target TARGET
# writes SOURCE as OUTPUT the way Notepad shows it (packaging/plain-text-guide.cmake).
function(zrecfix_notepad_text target source output comment)
  set(script ${PROJECT_SOURCE_DIR}/packaging/plain-text-guide.cmake)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DTARGET=${output} ${ARGN} -P ${script}
    DEPENDS ${source} ${script} ${PROJECT_SOURCE_DIR}/packaging/text-lines.cmake
    COMMENT "${comment}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# Notepad shows a text file as UTF-8 only with a byte order mark, and older ones only break
# lines at CRLF; the guide is written once, in Markdown, and turned into plain text at build
# time. Both builds make it: the ZIP carries it, and the document tests read it.
set(ZRECFIX_PLAIN_GUIDE ${CMAKE_BINARY_DIR}/user-guide.ru.txt)
zrecfix_notepad_text(zrecfix_plain_guide ${ZRECFIX_USER_GUIDE} ${ZRECFIX_PLAIN_GUIDE}
                     "Writing the user guide as plain text for Notepad")
# The changes in Russian, for the ZIP beside the guide: CHANGELOG.md is for the developers and
# the Debian package, in English.
set(ZRECFIX_CHANGES_RU ${PROJECT_SOURCE_DIR}/docs/changes.ru.md)
set(ZRECFIX_PLAIN_CHANGES ${CMAKE_BINARY_DIR}/changes.ru.txt)
zrecfix_notepad_text(zrecfix_plain_changes ${ZRECFIX_CHANGES_RU} ${ZRECFIX_PLAIN_CHANGES}
                     "Writing the Russian list of changes as plain text for Notepad")

# No mailbox answers for the project yet: the address is a reserved name that can never reach
# anyone (RFC 2606), so it cannot be mistaken for a real one. Replace it with a real address
# before the package goes to an archive.
set(ZRECFIX_MAINTAINER "zrecfix developers <zrecfix@example.invalid>")

set(CPACK_PACKAGE_NAME zrecfix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zrecfix")
set(CPACK_PACKAGE_CONTACT "${ZRECFIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  install(FILES ${ZRECFIX_PLAIN_GUIDE} ${ZRECFIX_PLAIN_CHANGES} DESTINATION .)
  # The licence with CRLF line ends and a .txt name, so a double click opens it in Notepad.
  set(ZRECFIX_PLAIN_LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt)
  zrecfix_notepad_text(zrecfix_plain_license ${ZRECFIX_LICENSE} ${ZRECFIX_PLAIN_LICENSE}
                       "Writing the licence for Notepad" -DMARKDOWN=OFF)
  install(FILES ${ZRECFIX_PLAIN_LICENSE} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zrecfix-${PROJECT_VERSION}-windows)
  # Unpacked, the ZIP gives one folder that holds the program and its guide.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(ZRECFIX_PACKAGE_FILE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
else()
  install(FILES ${ZRECFIX_USER_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # What Debian asks of every package's documentation folder: the copyright file in its
  # machine-readable form, made from LICENSE, and the changelog in Debian's form, made from
  # CHANGELOG.md; compressed as Debian wants it (-9, and -n for no name or time stamp, so the
  # same sources give the same bytes). The manual page likewise.
  find_program(ZRECFIX_GZIP gzip REQUIRED)
  set(deb_doc ${CMAKE_BINARY_DIR}/deb-doc)
  add_custom_command(OUTPUT ${deb_doc}/copyright
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${ZRECFIX_LICENSE} -DTARGET=${deb_doc}/copyright
            -P ${PROJECT_SOURCE_DIR}/packaging/debian-copyright.cmake
    DEPENDS ${ZRECFIX_LICENSE} ${PROJECT_SOURCE_DIR}/packaging/debian-copyright.cmake
            ${PROJECT_SOURCE_DIR}/packaging/text-lines.cmake
    COMMENT "Writing the Debian copyright file" VERBATIM)
  add_custom_command(OUTPUT ${deb_doc}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${ZRECFIX_CHANGELOG} -DTARGET=${deb_doc}/changelog
            -DPACKAGE=zrecfix -DMAINTAINER=${ZRECFIX_MAINTAINER}
            -P ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.cmake
    COMMAND ${ZRECFIX_GZIP} -9nf ${deb_doc}/changelog
    DEPENDS ${ZRECFIX_CHANGELOG} ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.cmake
            ${PROJECT_SOURCE_DIR}/packaging/text-lines.cmake
    COMMENT "Writing the Debian changelog" VERBATIM)
  # The Russian list of changes, for the users the program speaks to (the changelog is in
  # English), compressed as Debian asks of a document of its size.
  add_custom_command(OUTPUT ${deb_doc}/changes.ru.md.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${ZRECFIX_CHANGES_RU} ${deb_doc}/changes.ru.md
    COMMAND ${ZRECFIX_GZIP} -9nf ${deb_doc}/changes.ru.md
    DEPENDS ${ZRECFIX_CHANGES_RU}
    COMMENT "Compressing the Russian list of changes" VERBATIM)
  # The manual page is dated with the release it describes, the newest of CHANGELOG.md.
  file(STRINGS ${ZRECFIX_CHANGELOG} newest REGEX "^## " LIMIT_COUNT 1 ENCODING UTF-8)
  if(NOT newest MATCHES "^## [0-9.]+ — ([0-9]+-[0-9]+-[0-9]+) ")
    message(FATAL_ERROR "the newest heading of CHANGELOG.md has no date: ${newest}")
  endif()
  set(ZRECFIX_RELEASE_DATE ${CMAKE_MATCH_1})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZRECFIX_CHANGELOG})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/zrecfix.1.in ${deb_doc}/man/zrecfix.1 @ONLY)
  # What software centres show, with the releases from CHANGELOG.md and their Russian notes from
  # docs/changes.ru.md.
  set(ZRECFIX_METAINFO ${deb_doc}/invalid.example.zrecfix.metainfo.xml)
  add_custom_command(OUTPUT ${ZRECFIX_METAINFO}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${ZRECFIX_CHANGELOG} -DSOURCE_RU=${ZRECFIX_CHANGES_RU}
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/zrecfix.metainfo.xml.in
            -DTARGET=${ZRECFIX_METAINFO} -DZRECFIX_COPYRIGHT_HOLDER=${ZRECFIX_COPYRIGHT_HOLDER}
            -P ${PROJECT_SOURCE_DIR}/packaging/metainfo-releases.cmake
    DEPENDS ${ZRECFIX_CHANGELOG} ${ZRECFIX_CHANGES_RU}
            ${PROJECT_SOURCE_DIR}/packaging/zrecfix.metainfo.xml.in
            ${PROJECT_SOURCE_DIR}/packaging/metainfo-releases.cmake
            ${PROJECT_SOURCE_DIR}/packaging/text-lines.cmake
    COMMENT "Writing the AppStream metainfo file" VERBATIM)
  install(FILES ${ZRECFIX_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The one lintian note that stays, with its reason.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/zrecfix
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
  add_custom_command(OUTPUT ${deb_doc}/zrecfix.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${deb_doc}/man/zrecfix.1 ${deb_doc}/zrecfix.1
    COMMAND ${ZRECFIX_GZIP} -9nf ${deb_doc}/zrecfix.1
    DEPENDS ${deb_doc}/man/zrecfix.1
    COMMENT "Compressing the manual page" VERBATIM)
  # The Russian manual page, for the users the program speaks to; man picks it by the locale.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/man/ru/zrecfix.1.in ${deb_doc}/man/ru/zrecfix.1
                 @ONLY)
  add_custom_command(OUTPUT ${deb_doc}/ru/zrecfix.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${deb_doc}/man/ru/zrecfix.1 ${deb_doc}/ru/zrecfix.1
    COMMAND ${ZRECFIX_GZIP} -9nf ${deb_doc}/ru/zrecfix.1
    DEPENDS ${deb_doc}/man/ru/zrecfix.1
    COMMENT "Compressing the Russian manual page" VERBATIM)
  add_custom_target(zrecfix_deb_doc ALL
    DEPENDS ${deb_doc}/copyright ${deb_doc}/changelog.gz ${deb_doc}/changes.ru.md.gz
            ${deb_doc}/zrecfix.1.gz
            ${ZRECFIX_METAINFO} ${deb_doc}/ru/zrecfix.1.gz)
  install(FILES ${deb_doc}/copyright ${deb_doc}/changelog.gz ${deb_doc}/changes.ru.md.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${deb_doc}/zrecfix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${deb_doc}/ru/zrecfix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ZRECFIX_DEB_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT ZRECFIX_DEB_ARCHITECTURE)
    set(ZRECFIX_DEB_ARCHITECTURE amd64)
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZRECFIX_DEB_ARCHITECTURE})
  set(CPACK_DEBIAN_FILE_NAME zrecfix_${PROJECT_VERSION}_${ZRECFIX_DEB_ARCHITECTURE}.deb)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_PACKAGE_DESCRIPTION "Checks, and on request repairs, the check bytes of the zrec
data files in a folder named Data and shows one report line per file. It takes
the folder named on its command line or chosen with Open with, else the Data
folder beside the program, else that of the one plugged-in stick that has one.
Its user guide, in Russian, is in /usr/share/doc/zrecfix.")
  # The libraries the program links come from dpkg-shlibdeps; Qt's platform plugins and Qt's
  # translations of its own texts (the report's context menu) are loaded at run time, so no
  # linker sees them: the window needs a platform plugin, and a Russian desktop the translations.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
  set(ZRECFIX_PACKAGE_FILE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_DEBIAN_FILE_NAME})
endif()

include(CPack)
