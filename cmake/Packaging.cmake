# The Debian packages: `cpack` in the build folder turns the install step into two packages,
# each lintian-clean:
#   varnu2brelloc-cli_<version>-1_<arch>.deb  the command line and its manual page, no Qt
#   varnu2brelloc_<version>-1_<arch>.deb      the window, its manual page, desktop entry,
#                                             icons and AppStream metainfo
# each with the copyright file, the Debian changelog, the upstream one and the README. The
# same commit gives the same bytes: the dates in them are SOURCE_DATE_EPOCH, the commit's
# date unless it is set (CPackProject.cmake.in).
if(NOT VB_BUILD_GUI OR NOT TARGET varnu2brelloc OR NOT TARGET varnu2brelloc-cli)
  return()
endif()
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnu2brelloc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Seed 892111ef maintainers <maintainers@users.noreply.c-seed-892111ef.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${VB_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli window)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SOURCE varnu2brelloc)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME varnu2brelloc-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION "convert varnu CSV files into the brelloc layout, in place
varnu2brelloc-cli rewrites comma-separated files of dated records in place
from the varnu layout into the brelloc layout: the first line dropped, each
date YYYY-MM-DD made YYYY.MM.DD, the time 00:00 added and only the first
four values after the date kept. A file is saved over itself only when the
whole new content could be written. It converts many files at once, for
scripts, and works as a filter in a pipe.
.
This package holds the command line alone; it needs no graphical toolkit.
The window is in the package varnu2brelloc.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME varnu2brelloc)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "convert a varnu CSV file into the brelloc layout, in place
A small desktop program with one window. Press Open and pick a
comma-separated file of dated records in the varnu layout: it is rewritten
in place into the brelloc layout, with the first line dropped, each date
YYYY-MM-DD made YYYY.MM.DD, the time 00:00 added and only the first four
values after the date kept, while a gauge shows the progress. The file is
saved over itself only when the whole new content could be written.
.
The command line, for scripts and pipes, is in the package
varnu2brelloc-cli.")
# Plugins are loaded at run time, so shlibdeps cannot see them. On X11 the platform plugin
# comes with libqt6gui6; qt6-qpa-plugins adds the others. The icons are PNGs as well as
# SVG, so no SVG plugin is needed.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-qpa-plugins, varnu2brelloc-cli")

# Debian wants both in /usr/share/doc/<package>: the copyright file in the machine-readable
# format, and the changelog gzipped, named changelog.Debian.gz as the version has a Debian
# revision. Their sources are in packaging/.
set(vb_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vb_changelog})
file(STRINGS ${vb_changelog} vb_changelog_top LIMIT_COUNT 1)
set(vb_changelog_start "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) ")
string(FIND "${vb_changelog_top}" "${vb_changelog_start}" vb_at)
if(NOT vb_at EQUAL 0)
  message(FATAL_ERROR "packaging/changelog: its first entry must be for the package's "
                      "version, a line that starts \"${vb_changelog_start}\"")
endif()
set(vb_changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
vb_gzip(varnu2brelloc-changelog ${vb_changelog} ${vb_changelog_gz})
# Beside them the project's own: the README, which --help names, and the upstream changelog,
# changelog.gz.
set(vb_upstream_changelog_gz ${PROJECT_BINARY_DIR}/packaging/upstream/changelog.gz)
vb_gzip(varnu2brelloc-upstream-changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${vb_upstream_changelog_gz})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
foreach(component cli window)
  string(TOUPPER ${component} vb_upper)
  set(vb_package ${CPACK_DEBIAN_${vb_upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${vb_changelog_gz} ${vb_upstream_changelog_gz}
                ${PROJECT_SOURCE_DIR}/README.md
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${vb_package} COMPONENT ${component})
  # lintian's one note that does not apply: see the file.
  file(READ ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides vb_overrides)
  string(REPLACE "varnu2brelloc:" "${vb_package}:" vb_overrides "${vb_overrides}")
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/${vb_package}.lintian-overrides "${vb_overrides}")
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${vb_package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${vb_package}
          COMPONENT ${component})
endforeach()

# Everything the packages' install step needs, so that building this target alone is
# enough for cpack: each program (which brings its manual page and icons), the command line's
# completions and the changelogs.
add_custom_target(package-contents)
add_dependencies(package-contents varnu2brelloc-changelog varnu2brelloc-upstream-changelog varnu2brelloc
                 varnu2brelloc-cli varnu2brelloc-cli-completions)

configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake.in
               ${PROJECT_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProject.cmake)

include(CPack)
