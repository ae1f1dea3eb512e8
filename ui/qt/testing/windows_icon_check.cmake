# cmake -DTOOL=zrecfix_icon_files -DKEPT=ui/win32/zrecfix.ico -DDRAWN=file -P testing/windows_icon_check.cmake
# The Windows program's icon is kept in the repository, as its cross build has no Qt to draw it;
# this fails when the kept file is no longer what the picture draws.
# Qt keeps some memory to the end, which a sanitized build would report as leaks.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                        ${TOOL} --ico ${DRAWN}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the icon could not be drawn")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${KEPT} ${DRAWN} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${KEPT} is not the picture as drawn now; write it again with\n"
                      "  zrecfix_icon_files --ico ${KEPT}")
endif()
