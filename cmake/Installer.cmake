# The Windows downloads, in <build>/downloads: the portable program varnu2brelloc.exe and
# beside it the command line's varnu2brelloc-cli.exe, which need only system DLLs, and
# varnu2brelloc-<version>-setup.exe, a per-user NSIS installer of both built from
# app/varnu2brelloc.nsi whenever a program changes.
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
  COMMAND ${VB_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DPROGRAM=${vb_portable} -DCLI=${vb_portable_cli}
          -DICON=${PROJECT_BINARY_DIR}/app/varnu2brelloc.ico -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
          -DOUTFILE=${vb_installer} ${PROJECT_SOURCE_DIR}/app/varnu2brelloc.nsi
  DEPENDS varnu2brelloc varnu2brelloc-cli ${PROJECT_SOURCE_DIR}/app/varnu2brelloc.nsi ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Building the Windows downloads in ${vb_downloads}"
  VERBATIM)
add_custom_target(downloads ALL DEPENDS ${vb_portable} ${vb_portable_cli} ${vb_installer})
set(VB_INSTALLER ${vb_installer} CACHE INTERNAL "The Windows installer")
