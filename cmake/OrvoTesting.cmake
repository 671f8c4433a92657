# orvo_add_test(NAME SOURCES ... LIBS ... [LABELS ...] [LOCKS ...])
# One GoogleTest executable in build/tests, its cases registered with CTest. LOCKS names resources
# that no two tests may use at the same time (ORVO_SCREEN_LOCK: the display's pointer and the main
# window's caption).
set(ORVO_SCREEN_LOCK screen)
function(orvo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                        Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVO_TEST_OUTPUT_DIRECTORY})
  set(properties)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if(T_LOCKS)
    list(APPEND properties RESOURCE_LOCK "${T_LOCKS}")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
