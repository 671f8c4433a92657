# ctest -L bench: orvo_bench --smoke must exit 0 and print its table with every row ok.
execute_process(COMMAND ${ORVO_BENCH} --smoke RESULT_VARIABLE status OUTPUT_VARIABLE table)
message("${table}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "orvo_bench --smoke exited with ${status}")
endif()
if(NOT table MATCHES "wall/line[^\n]*\nDSP blocks, 8 [^\n]* ok\ncamera module, 8 packets [^\n]* ok\nclick, camera module, 8 packets [^\n]* ok\nupdater DSP, 8 of 382, 115200 [^\n]* ok\npan/tilt update, 1 block [^\n]* ok\n$")
  message(FATAL_ERROR "orvo_bench --smoke printed no table of five good rows")
endif()
