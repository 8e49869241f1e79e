include_guard(GLOBAL)

# VB_SOURCE_DATE_EPOCH: the one date that every generated file, program and package of the
# build carries, so that the same commit gives the same bytes from any clone, in any folder,
# at any time: SOURCE_DATE_EPOCH when it is set (scripts/package sets it), else the date of
# the commit built, else (outside a git clone) that of the changelog's first entry, else the
# changelog file's time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VB_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE VB_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE vb_status ERROR_QUIET)
  if(NOT vb_status EQUAL 0 OR NOT VB_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    find_program(VB_DPKG_PARSECHANGELOG dpkg-parsechangelog)
    if(VB_DPKG_PARSECHANGELOG)
      execute_process(COMMAND ${VB_DPKG_PARSECHANGELOG} -l "${PROJECT_SOURCE_DIR}/packaging/changelog" -STimestamp
                      OUTPUT_VARIABLE VB_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
  endif()
endif()
# Without git and dpkg: the changelog file's own time.
if(NOT VB_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  file(TIMESTAMP "${PROJECT_SOURCE_DIR}/packaging/changelog" VB_SOURCE_DATE_EPOCH "%s" UTC)
endif()
