# The release packages, built by CPack from what `cmake --install` lays out: on Windows a ZIP of
# the one executable and the user guide as plain text, on Linux a .deb of the program, its menu
# entry, its icon and the user guide. The version is the project's, the same as in the Windows
# VERSIONINFO.
include(GNUInstallDirs)

set(ZRECFIX_USER_GUIDE ${PROJECT_SOURCE_DIR}/docs/user-guide.ru.md)

set(CPACK_PACKAGE_NAME zrecfix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zrecfix")
set(CPACK_PACKAGE_CONTACT "zrecfix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  # Notepad shows a text file as UTF-8 only with a byte order mark, and older ones only break
  # lines at CRLF; the guide is written once, in Markdown, and turned into that at build time.
  set(ZRECFIX_PLAIN_GUIDE_NAME user-guide.ru.txt)
  set(ZRECFIX_PLAIN_GUIDE ${CMAKE_BINARY_DIR}/${ZRECFIX_PLAIN_GUIDE_NAME})
  add_custom_command(OUTPUT ${ZRECFIX_PLAIN_GUIDE}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${ZRECFIX_USER_GUIDE} -DTARGET=${ZRECFIX_PLAIN_GUIDE}
            -P ${PROJECT_SOURCE_DIR}/packaging/plain-text-guide.cmake
    DEPENDS ${ZRECFIX_USER_GUIDE} ${PROJECT_SOURCE_DIR}/packaging/plain-text-guide.cmake
    COMMENT "Writing the user guide as plain text for Notepad")
  add_custom_target(zrecfix_plain_guide ALL DEPENDS ${ZRECFIX_PLAIN_GUIDE})
  install(FILES ${ZRECFIX_PLAIN_GUIDE} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zrecfix-${PROJECT_VERSION}-windows)
  # Unpacked, the ZIP gives one folder that holds the program and its guide.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(ZRECFIX_PACKAGE_FILE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
else()
  install(FILES ${ZRECFIX_USER_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
data files in the folder named Data beside the program, and shows one report
line per file. Its user guide, in Russian, is in /usr/share/doc/zrecfix.")
  # The libraries the program links come from dpkg-shlibdeps; Qt's platform plugins are loaded
  # at run time, so no linker sees them, and the window needs one of them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  set(ZRECFIX_PACKAGE_FILE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_DEBIAN_FILE_NAME})
endif()

include(CPack)
