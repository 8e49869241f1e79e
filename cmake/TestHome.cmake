include_guard(GLOBAL)

# Every test keeps what it writes as a user would (Qt's settings, such as the Open dialog's
# last folder in QtProject.conf) in a home of its own in the build tree, never in the home
# of whoever runs the tests. A folder's list calls
#   cmake_language(DEFER CALL vb_test_homes)
# which, when the folder is read, gives each of its tests its own. The tests that
# gtest_discover_tests adds take vb_test_home_environment's, one home for each program.
function(vb_test_homes)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set(home ${CMAKE_CURRENT_BINARY_DIR}/home/${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT XDG_CONFIG_HOME=${home}/config
                 XDG_CACHE_HOME=${home}/cache XDG_DATA_HOME=${home}/data)
  endforeach()
endfunction()

# One variable: the discovered tests' properties do not carry lists.
function(vb_test_home_environment variable program)
  set(${variable} XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/home/${program}/config PARENT_SCOPE)
endfunction()

# A GoogleTest program's tests, found by their names (each after prefix, if given), each
# run with the program's home.
function(vb_discover_gtests program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "")
  vb_test_home_environment(home ${program})
  gtest_discover_tests(${program} TEST_PREFIX "${arg_PREFIX}" DISCOVERY_TIMEOUT 60
                       DISCOVERY_MODE ${vb_discovery_mode} PROPERTIES ENVIRONMENT "${home}")
endfunction()
