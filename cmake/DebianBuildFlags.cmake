# The flags Debian builds its packages with, from dpkg-buildflags, for the Linux build that makes
# the .deb: the fortified C library calls, the stack protector, a read-only relocation table and
# every symbol bound at start (relro, bindnow). Its optimisation and debug flags are left out: the
# build type sets those. Without dpkg-buildflags (not a Debian system) the build goes on without.
find_program(ZRECFIX_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ZRECFIX_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: building without Debian's hardening flags")
  return()
endif()

# zrecfix_debian_flags(KIND OUT): the flags of KIND (CPPFLAGS, CXXFLAGS, LDFLAGS) as a list.
function(zrecfix_debian_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${ZRECFIX_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O[0-9s]?|g[0-9]?)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

zrecfix_debian_flags(CPPFLAGS cpp_flags)
zrecfix_debian_flags(CXXFLAGS cxx_flags)
zrecfix_debian_flags(LDFLAGS ld_flags)
add_compile_options(${cpp_flags} ${cxx_flags})
add_link_options(${ld_flags})
message(STATUS "Debian's build flags: ${cpp_flags} ${cxx_flags} ${ld_flags}")
