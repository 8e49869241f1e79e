# cmake -DOUTPUT=FILE -DSOURCES="TITLE1|FILE1;TITLE2|FILE2..." -P WindowsText.cmake
# Writes FILE in Windows text form, lines ending in CR LF: each source file whole, in turn,
# under its title when it has one, a file missing being an error. It makes the texts that go
# beside the Windows programs: the README, the licence and the third-party notices.
cmake_minimum_required(VERSION 3.25)
set(text "")
foreach(source IN LISTS SOURCES)
  string(REPLACE "|" ";" parts "${source}")
  list(GET parts 0 title)
  list(GET parts 1 file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: it goes into ${OUTPUT}")
  endif()
  file(READ "${file}" body)
  if(NOT title STREQUAL "")
    string(REGEX REPLACE "." "=" rule "${title}")
    string(APPEND text "\n${title}\n${rule}\n\n")
  endif()
  string(APPEND text "${body}")
endforeach()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
