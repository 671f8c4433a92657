# orvo_add_test(NAME SOURCES ... LIBS ... [LABELS ...] [LOCKS ...] [WILL_FAIL])
# One GoogleTest executable in build/tests, its cases registered with CTest. LOCKS names resources
# that no two tests may use at the same time (ORVO_SCREEN_LOCK: the display's pointer and the main
# window's caption). WILL_FAIL: every case is expected to fail.
set(ORVO_SCREEN_LOCK screen)

include(${CMAKE_CURRENT_LIST_DIR}/OrvoDisplay.cmake)

# Every case runs through ORVO_RAN_TO_END, which fails it when its program ended before its cases
# had ended, whatever its exit status (testing/ran_to_end/).
set(ORVO_RAN_TO_END ${CMAKE_SOURCE_DIR}/testing/ran_to_end/ran_to_end.sh)

# Test code (the test programs' own sources and their fixtures) is built without optimisation in
# every tree: optimising it took most of a tree's compile time, and it only drives the programs'
# code, which keeps the tree's level.
set(ORVO_TEST_CODE_OPTIONS -O0)

# GoogleTest's and GoogleMock's headers, compiled once for every test program of the tree.
add_library(orvo_test_headers OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_headers.cpp)
target_link_libraries(orvo_test_headers PRIVATE GTest::gtest GTest::gmock)
target_compile_options(orvo_test_headers PRIVATE ${ORVO_TEST_CODE_OPTIONS})
target_precompile_headers(orvo_test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h>)

function(orvo_add_test name)
  cmake_parse_arguments(T "WILL_FAIL" "" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                        Threads::Threads)
  target_compile_options(${name} PRIVATE ${ORVO_TEST_CODE_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM orvo_test_headers)
  # A test program's sources are compiled together, a few to one unit: they share their headers
  # and the templates they instantiate, which at -O0 are most of each file's cost.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                                           RUNTIME_OUTPUT_DIRECTORY ${ORVO_TEST_OUTPUT_DIRECTORY})
  # The launcher runs the discovery's listing too; the display's needs no display for it.
  set(launcher ${ORVO_RAN_TO_END})
  if(display IN_LIST T_LABELS)
    set(launcher ${ORVO_ON_DISPLAY} ${ORVO_RAN_TO_END})
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  # A case's CTest name is its GoogleTest name: every case has a name of its own, and its parameter
  # is printed where GoogleTest lists or reports it.
  gtest_discover_tests(${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
  # The cases are known only once discovered: a script that CTest reads after the discovery's own
  # gives them their properties (the discovery's PROPERTIES would split a list of labels).
  set(properties "")
  if(T_LABELS)
    string(APPEND properties " LABELS \"${T_LABELS}\"")
  endif()
  if(T_LOCKS)
    string(APPEND properties " RESOURCE_LOCK \"${T_LOCKS}\"")
  endif()
  if(display IN_LIST T_LABELS)
    string(APPEND properties " FIXTURES_REQUIRED ${ORVO_DISPLAY_FIXTURE}")
  endif()
  if(T_WILL_FAIL)
    string(APPEND properties " WILL_FAIL TRUE")
  endif()
  if(properties)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    file(WRITE "${script}" "set_tests_properties(\${${name}_TESTS} PROPERTIES${properties})\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()
