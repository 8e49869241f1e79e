# The Debian package: `cpack` in the build folder turns the install step (the programs,
# their manual pages, the desktop entry, the icon, the copyright file and the changelog)
# into varnu2brelloc_<version>-1_<arch>.deb, which lintian passes without a warning.
if(NOT VB_BUILD_GUI OR NOT TARGET varnu2brelloc)
  return()
endif()
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnu2brelloc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a varnu CSV file into the brelloc layout, in place")
set(CPACK_PACKAGE_DESCRIPTION
  "A small desktop program with one window. Press Open and pick a
comma-separated file of dated records in the varnu layout: it is rewritten
in place into the brelloc layout, with the first line dropped, each date
YYYY-MM-DD made YYYY.MM.DD, the time 00:00 added and only the first four
values after the date kept, while a gauge shows the progress. The file is
saved over itself only when the whole new content could be written.")
if(TARGET varnu2brelloc-cli)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "

varnu2brelloc-cli converts many files at once with the same rules and
messages, for scripts, and works as a filter in a pipe.")
endif()
set(CPACK_PACKAGE_CONTACT "Seed 892111ef maintainers <maintainers@users.noreply.c-seed-892111ef.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries the program links come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins are loaded at run time, so shlibdeps cannot see them. On X11 the platform plugin
# comes with libqt6gui6; qt6-qpa-plugins adds the others. Without the SVG plugin only the
# window's icon is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, libqt6svg6")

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
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${vb_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
# lintian's one warning that does not apply: see the file.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})

# Everything the package's install step needs, so that building this target alone is
# enough for cpack: each program (which brings its manual page) and the changelog.
add_custom_target(package-contents)
add_dependencies(package-contents varnu2brelloc-changelog)
foreach(program varnu2brelloc varnu2brelloc-cli)
  if(TARGET ${program})
    add_dependencies(package-contents ${program})
  endif()
endforeach()

include(CPack)
