# The Windows downloads, in <build>/downloads: the portable program varnu2brelloc.exe and
# beside it the command line's varnu2brelloc-cli.exe, which need only system DLLs;
# varnu2brelloc-<version>-portable.zip, both programs in a folder with the README, the
# licence and the third-party notices; varnu2brelloc-<version>-setup.exe, a per-user NSIS
# installer of the same files built from app/varnu2brelloc.nsi; and SHA256SUMS of the four.
# Every file and every time in them is the build's date (cmake/SourceDate.cmake), so the same
# commit gives the same bytes.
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
set(vb_zip_folder varnu2brelloc-${PROJECT_VERSION})
set(vb_zip ${vb_downloads}/${vb_zip_folder}-portable.zip)

# The texts beside the programs, with Windows line ends: the README, the licence, and the
# notices of what else the programs hold (the code page data, the statically linked GCC and
# mingw-w64 runtimes, whose licences come from the cross-compiler's own Debian packages).
set(vb_texts ${CMAKE_BINARY_DIR}/windows-texts)
set(vb_readme ${vb_texts}/${VB_WINDOWS_README})
set(vb_license ${vb_texts}/LICENSE.txt)
set(vb_notices ${vb_texts}/THIRD-PARTY-NOTICES.txt)
set(vb_gcc_copyright /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright)
set(vb_mingw_copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright)
set(vb_text_script ${PROJECT_SOURCE_DIR}/cmake/WindowsText.cmake)
add_custom_command(
  OUTPUT ${vb_readme} ${vb_license} ${vb_notices}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${vb_texts}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${vb_readme} "-DSOURCES=|${PROJECT_SOURCE_DIR}/README.md" -P ${vb_text_script}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${vb_license} "-DSOURCES=|${PROJECT_SOURCE_DIR}/LICENSE" -P ${vb_text_script}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${vb_notices}
          "-DSOURCES=|${PROJECT_SOURCE_DIR}/packaging/third-party-notices.txt$<SEMICOLON>1. The project's copyright file: its own licence and the code page data's notice|${PROJECT_SOURCE_DIR}/packaging/copyright$<SEMICOLON>2. The GCC runtime: libgcc and libstdc++|${vb_gcc_copyright}$<SEMICOLON>3. The mingw-w64 runtime and winpthreads|${vb_mingw_copyright}"
          -P ${vb_text_script}
  COMMAND touch -d @${VB_SOURCE_DATE_EPOCH} ${vb_readme} ${vb_license} ${vb_notices}
  DEPENDS ${vb_text_script} ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/packaging/third-party-notices.txt ${PROJECT_SOURCE_DIR}/packaging/copyright
          ${vb_gcc_copyright} ${vb_mingw_copyright}
  COMMENT "Writing the README, the licence and the third-party notices for Windows"
  VERBATIM)

# The programs keep the build's date as their file time, in the zip and on disk.
add_custom_command(
  OUTPUT ${vb_portable} ${vb_portable_cli} ${vb_installer}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:varnu2brelloc> ${vb_portable}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:varnu2brelloc-cli> ${vb_portable_cli}
  COMMAND touch -d @${VB_SOURCE_DATE_EPOCH} ${vb_portable} ${vb_portable_cli}
  COMMAND ${VB_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DHOMEPAGE=${PROJECT_HOMEPAGE_URL} -DPROGRAM=${vb_portable} -DCLI=${vb_portable_cli}
          -DICON=${PROJECT_BINARY_DIR}/app/varnu2brelloc.ico -DLICENSE=${vb_license} -DREADME=${vb_readme}
          -DREADME_NAME=${VB_WINDOWS_README} -DNOTICES=${vb_notices} -DOUTFILE=${vb_installer}
          ${PROJECT_SOURCE_DIR}/app/varnu2brelloc.nsi
  DEPENDS varnu2brelloc varnu2brelloc-cli ${PROJECT_SOURCE_DIR}/app/varnu2brelloc.nsi ${vb_readme} ${vb_license}
          ${vb_notices}
  COMMENT "Building the Windows installer in ${vb_downloads}"
  VERBATIM)

# The zip: one folder, its files in a fixed order, each dated the build's date.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${vb_zip}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/zip_folder.py ${vb_zip} ${vb_zip_folder}
          ${VB_SOURCE_DATE_EPOCH} ${vb_portable} ${vb_portable_cli} ${vb_readme} ${vb_license} ${vb_notices}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/zip_folder.py ${vb_portable} ${vb_portable_cli} ${vb_readme} ${vb_license}
          ${vb_notices}
  COMMENT "Building the portable zip in ${vb_downloads}"
  VERBATIM)

# SHA256SUMS beside them, for `sha256sum -c SHA256SUMS` there.
find_program(VB_SHA256SUM sha256sum REQUIRED)
set(vb_sums ${vb_downloads}/SHA256SUMS)
get_filename_component(vb_installer_name ${vb_installer} NAME)
get_filename_component(vb_zip_name ${vb_zip} NAME)
add_custom_command(
  OUTPUT ${vb_sums}
  COMMAND sh -c "\"$1\" \"$2\" \"$3\" \"$4\" \"$5\" > SHA256SUMS" sh ${VB_SHA256SUM}
          varnu2brelloc.exe varnu2brelloc-cli.exe ${vb_zip_name} ${vb_installer_name}
  WORKING_DIRECTORY ${vb_downloads}
  DEPENDS ${vb_portable} ${vb_portable_cli} ${vb_installer} ${vb_zip}
  VERBATIM)
add_custom_target(downloads ALL DEPENDS ${vb_portable} ${vb_portable_cli} ${vb_installer} ${vb_zip} ${vb_sums})
set(VB_INSTALLER ${vb_installer} CACHE INTERNAL "The Windows installer")
