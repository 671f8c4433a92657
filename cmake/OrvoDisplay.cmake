# The display for the tests labelled display. When DISPLAY is set as ctest runs, they use it; when
# it is not, the fixture ORVO_DISPLAY_FIXTURE starts a virtual display of its own before the first
# of them and stops it after the last, and each runs through ORVO_ON_DISPLAY, which hands it that
# display's name (testing/display/).
set(ORVO_DISPLAY_FIXTURE display)
set(orvo_display_dir ${CMAKE_BINARY_DIR}/testing/display)
set(orvo_display_scripts ${CMAKE_SOURCE_DIR}/testing/display)
set(ORVO_ON_DISPLAY ${orvo_display_scripts}/on_display.sh ${orvo_display_dir})

add_test(NAME display_start COMMAND ${orvo_display_scripts}/virtual_display.sh start ${orvo_display_dir})
add_test(NAME display_stop COMMAND ${orvo_display_scripts}/virtual_display.sh stop ${orvo_display_dir})
set_tests_properties(display_start PROPERTIES FIXTURES_SETUP ${ORVO_DISPLAY_FIXTURE} TIMEOUT 90)
set_tests_properties(display_stop PROPERTIES FIXTURES_CLEANUP ${ORVO_DISPLAY_FIXTURE} TIMEOUT 30)

# orvo_add_display_test(NAME COMMAND ...): add_test for a command that needs the display.
function(orvo_add_display_test)
  cmake_parse_arguments(T "" "NAME" "COMMAND" ${ARGN})
  add_test(NAME ${T_NAME} COMMAND ${ORVO_ON_DISPLAY} ${T_COMMAND})
  set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED ${ORVO_DISPLAY_FIXTURE})
endfunction()

# The virtual display's own tests, each with a server of its own in a folder of its own.
foreach(test IN ITEMS display_keeps_state virtual_display_restart)
  add_test(NAME ${test} COMMAND ${orvo_display_scripts}/${test}_test.sh
                                ${CMAKE_BINARY_DIR}/testing/${test})
  set_tests_properties(${test} PROPERTIES LABELS display TIMEOUT 120)
endforeach()
