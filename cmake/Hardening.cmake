# The Linux programs are built with the flags Debian builds its packages with: those of
# dpkg-buildflags with every hardening feature on, where it is installed, and the same set
# otherwise. The optimisation, debug and prefix-map flags stay the build type's and ours.
# Not under the sanitizers, which bring checks of their own and clash with _FORTIFY_SOURCE.
option(VB_HARDENING "Build with the distribution's hardening flags" ON)
if(WIN32 OR NOT VB_HARDENING OR VB_SANITIZE OR VB_FUZZ)
  return()
endif()

find_program(VB_DPKG_BUILDFLAGS dpkg-buildflags)
set(vb_hardening_cppflags)
set(vb_hardening_cxxflags)
set(vb_hardening_ldflags)
if(VB_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${VB_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE vb_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(vb_flags UNIX_COMMAND "${vb_flags}")
    list(FILTER vb_flags EXCLUDE REGEX "^-O|^-g|^-ffile-prefix-map=")
    string(TOLOWER ${kind} vb_kind)
    set(vb_hardening_${vb_kind} ${vb_flags})
  endforeach()
else()
  set(vb_hardening_cppflags -Wdate-time -D_FORTIFY_SOURCE=2)
  set(vb_hardening_cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
  set(vb_hardening_ldflags -Wl,-z,relro -Wl,-z,now)
endif()

# Control-flow protection where the compiler and machine have it (x86): newer dpkg adds it,
# this one does not yet.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fcf-protection VB_HAVE_CF_PROTECTION)
if(VB_HAVE_CF_PROTECTION AND NOT "-fcf-protection" IN_LIST vb_hardening_cxxflags)
  list(APPEND vb_hardening_cxxflags -fcf-protection)
endif()

# _FORTIFY_SOURCE works only with optimisation: a Debug build goes without it.
foreach(flag IN LISTS vb_hardening_cppflags)
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_compile_options(${vb_hardening_cxxflags})
add_link_options(${vb_hardening_ldflags})
# PIE is the compiler's default on Debian; the package test checks the programs are.
