# The Debian package: `cpack` in the build folder turns the install step (the program, its
# desktop entry and its icon) into varnu2brelloc_<version>-1_<arch>.deb.
if(NOT VB_BUILD_GUI)
  return()
endif()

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

include(CPack)
