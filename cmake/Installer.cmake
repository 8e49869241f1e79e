# The Windows downloads, in <build>/downloads: the portable program varnu2brelloc.exe,
# which needs only system DLLs, and varnu2brelloc-<version>-setup.exe, a per-user NSIS
# installer built from app/varnu2brelloc.nsi whenever the program changes.
if(NOT VB_BUILD_GUI OR NOT TARGET varnu2brelloc)
  return()
endif()

find_program(VB_MAKENSIS makensis)
if(NOT VB_MAKENSIS)
  message(STATUS "makensis not found: no Windows installer")
  return()
endif()

set(vb_downloads ${CMAKE_BINARY_DIR}/downloads)
set(vb_portable ${vb_downloads}/varnu2brelloc.exe)
set(vb_installer ${vb_downloads}/varnu2brelloc-${PROJECT_VERSION}-setup.exe)
add_custom_command(
  OUTPUT ${vb_portable} ${vb_installer}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:varnu2brelloc> ${vb_portable}
  COMMAND ${VB_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DPROGRAM=${vb_portable}
          -DICON=${PROJECT_BINARY_DIR}/app/varnu2brelloc.ico -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
          -DOUTFILE=${vb_installer} ${PROJECT_SOURCE_DIR}/app/varnu2brelloc.nsi
  DEPENDS varnu2brelloc ${PROJECT_SOURCE_DIR}/app/varnu2brelloc.nsi ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Building the Windows downloads in ${vb_downloads}"
  VERBATIM)
add_custom_target(downloads ALL DEPENDS ${vb_portable} ${vb_installer})
set(VB_INSTALLER ${vb_installer} CACHE INTERNAL "The Windows installer")
