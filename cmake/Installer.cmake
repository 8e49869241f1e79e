# The Windows downloads, in <build>/downloads: the portable program varnu2brelloc.exe and
# beside it the command line's varnu2brelloc-cli.exe, which need only system DLLs, and
# varnu2brelloc-<version>-setup.exe, a per-user NSIS installer of both built from
# app/varnu2brelloc.nsi whenever a program changes, and SHA256SUMS of the three.
if(NOT VB_BUILD_GUI OR NOT TARGET varnu2brelloc OR NOT TARGET varnu2brelloc-cli)
  return()
endif()

find_program(VB_MAKENSIS makensis)
if(NOT VB_MAKENSIS)
  message(STATUS "makensis not found: no Windows installer")
  return()
endif()

set(vb_downloads ${CMAKE_BINARY_DIR}/downloads)
set(vb_portable ${vb_downloads}/varnu2brelloc.exe)
set(vb_portable_cli ${vb_downloads}/varnu2brelloc-cli.exe)
set(vb_installer ${vb_downloads}/varnu2brelloc-${PROJECT_VERSION}-setup.exe)
add_custom_command(
  OUTPUT ${vb_portable} ${vb_portable_cli} ${vb_installer}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:varnu2brelloc> ${vb_portable}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:varnu2brelloc-cli> ${vb_portable_cli}
  COMMAND ${VB_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DHOMEPAGE=${PROJECT_HOMEPAGE_URL} -DPROGRAM=${vb_portable} -DCLI=${vb_portable_cli}
          -DICON=${PROJECT_BINARY_DIR}/app/varnu2brelloc.ico -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
          -DOUTFILE=${vb_installer} ${PROJECT_SOURCE_DIR}/app/varnu2brelloc.nsi
  DEPENDS varnu2brelloc varnu2brelloc-cli ${PROJECT_SOURCE_DIR}/app/varnu2brelloc.nsi ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Building the Windows downloads in ${vb_downloads}"
  VERBATIM)
# SHA256SUMS beside them, for `sha256sum -c SHA256SUMS` there.
find_program(VB_SHA256SUM sha256sum REQUIRED)
set(vb_sums ${vb_downloads}/SHA256SUMS)
get_filename_component(vb_installer_name ${vb_installer} NAME)
add_custom_command(
  OUTPUT ${vb_sums}
  COMMAND sh -c "\"$1\" \"$2\" \"$3\" \"$4\" > SHA256SUMS" sh ${VB_SHA256SUM}
          varnu2brelloc.exe varnu2brelloc-cli.exe ${vb_installer_name}
  WORKING_DIRECTORY ${vb_downloads}
  DEPENDS ${vb_portable} ${vb_portable_cli} ${vb_installer}
  VERBATIM)
add_custom_target(downloads ALL DEPENDS ${vb_portable} ${vb_portable_cli} ${vb_installer} ${vb_sums})
set(VB_INSTALLER ${vb_installer} CACHE INTERNAL "The Windows installer")
