# GoogleTest is built from Debian's source package with whichever compiler this build uses, so
# the cross build gets a MinGW GoogleTest and the sanitizer build an instrumented one.
if(NOT ZRECFIX_BUILD_TESTS)
  function(zrecfix_add_test)
  endfunction()
  return()
endif()

enable_testing()
set(ZRECFIX_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${ZRECFIX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# zrecfix_uses_wine(test...): under the cross build, the tests run in the build's one private
# Wine prefix, which is made once before them and whose wineserver is stopped after them, so no
# run leaves a process behind.
function(zrecfix_uses_wine)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(${ARGN} PROPERTIES
      FIXTURES_REQUIRED wine_prefix
      ENVIRONMENT "ZRECFIX_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
  endif()
endfunction()

if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME wine_prefix_setup COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --init)
  add_test(NAME wine_prefix_cleanup COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop)
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix
    ENVIRONMENT "ZRECFIX_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
  set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_prefix
    ENVIRONMENT "ZRECFIX_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
endif()

# zrecfix_add_test(NAME name SOURCES files... LIBS libraries... [LONG])
# LONG marks a test that runs for minutes: CTest starts it before the short ones, so that on a
# machine of few cores it is not the last one left running (a first run has no timings of its
# own to go by yet).
function(zrecfix_add_test)
  cmake_parse_arguments(ARG "LONG" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  # GoogleTest's headers, parsed once for every test program (testing/CMakeLists.txt).
  target_precompile_headers(${ARG_NAME} REUSE_FROM zrecfix_test_support)
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  zrecfix_uses_wine(${ARG_NAME})
  if(ARG_LONG)
    zrecfix_long_tests(${ARG_NAME})
  endif()
endfunction()

# zrecfix_long_tests(test...): the tests CTest starts first (see LONG above).
function(zrecfix_long_tests)
  set_tests_properties(${ARGN} PROPERTIES COST 1000)
endfunction()

# Boost.CRC is the CRC oracle. It is header-only; the cross build reaches Debian's copy through a
# folder that holds nothing but a link to it, so no other Linux header can shadow MinGW's own.
add_library(zrecfix_boost_headers INTERFACE)
if(CMAKE_CROSSCOMPILING)
  find_path(ZRECFIX_BOOST_INCLUDE boost/crc.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(boost_link_folder ${CMAKE_BINARY_DIR}/boost-only)
  file(MAKE_DIRECTORY ${boost_link_folder})
  file(CREATE_LINK ${ZRECFIX_BOOST_INCLUDE}/boost ${boost_link_folder}/boost SYMBOLIC)
  target_include_directories(zrecfix_boost_headers SYSTEM INTERFACE ${boost_link_folder})
else()
  find_package(Boost REQUIRED)
  target_link_libraries(zrecfix_boost_headers INTERFACE Boost::headers)
endif()
