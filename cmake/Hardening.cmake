# Debian's hardening for every target: the stack protector, stack clash protection, control-flow
# protection, fortified C library calls, full RELRO (BIND_NOW) and position-independent programs.
# The flags come from dpkg-buildflags (hardening=+all) where it is present, less its optimisation
# and debug flags, which the build type owns, and its reproducible-build flags (the file prefix map,
# -Wdate-time); whatever of the list below it does not give (Debian 12's dpkg knows neither stack
# clash nor control-flow protection) is added here, as it is on a machine without dpkg.
#
# _FORTIFY_SOURCE is left out of sanitizer and fuzzer builds (the sanitizers intercept the same
# calls that fortification replaces) and out of builds without optimisation, where the C library
# refuses it with a warning.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(hardening_compile_flags -fstack-protector-strong -fstack-clash-protection -fcf-protection
                            -Wformat -Werror=format-security)
set(hardening_fortify -D_FORTIFY_SOURCE=2)
set(hardening_link_flags -Wl,-z,relro -Wl,-z,now)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  # dpkg-buildflags --get KIND, less what the build type owns and the reproducible-build flags.
  function(debian_flags kind out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O)|^-ffile-prefix-map=|^-Wdate-time$")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  debian_flags(CPPFLAGS cpp_flags)
  debian_flags(CXXFLAGS cxx_flags)
  debian_flags(LDFLAGS ld_flags)
  set(fortify ${cpp_flags})
  list(FILTER fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE=")
  list(FILTER cpp_flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE=")
  if(fortify)
    set(hardening_fortify ${fortify})
  endif()
  list(PREPEND hardening_compile_flags ${cpp_flags} ${cxx_flags})
  list(PREPEND hardening_link_flags ${ld_flags})
  list(REMOVE_DUPLICATES hardening_compile_flags)
  list(REMOVE_DUPLICATES hardening_link_flags)
endif()

# Each flag is tried with those before it: -Werror=format-security needs -Wformat.
set(applied)
foreach(flag IN LISTS hardening_compile_flags)
  string(MAKE_C_IDENTIFIER "have${flag}" have)
  list(JOIN applied " " CMAKE_REQUIRED_FLAGS)
  check_cxx_compiler_flag(${flag} ${have})
  if(${have})
    list(APPEND applied ${flag})
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)
add_compile_options(${applied})
if(SANITIZE OR BUILD_FUZZERS)
  set(hardening_fortify)
else()
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${hardening_fortify}>")
endif()
add_link_options(${hardening_link_flags})

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
list(JOIN applied " " compile)
list(JOIN hardening_link_flags " " link)
list(JOIN hardening_fortify " " fortify)
message(STATUS "Hardening: ${compile} ${fortify} ${link}, PIE")
