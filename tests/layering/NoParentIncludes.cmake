# Fails when any source file of the tree includes a header by a path that climbs out of a
# folder ("../"): a library's headers are reached only through the include folders it
# publishes, by bare name. Run as cmake -DSOURCE_DIR=<tree> -P NoParentIncludes.cmake.
set(folders app bench cli conversion fuzz system tests toolkit window)
set(found "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.inc")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      string(APPEND found "${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that climb out of their folder:\n${found}")
endif()
