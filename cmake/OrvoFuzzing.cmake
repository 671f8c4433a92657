# orvo_add_fuzz_target(NAME LIBS ...)
# The fuzz target fuzz_NAME: NAME_fuzz.cpp beside the calling CMakeLists.txt, which defines
# LLVMFuzzerTestOneInput, linked with LIBS; its seed corpus is the folder corpus/NAME there.
#
# With ORVO_FUZZ (a clang tree, see scripts/fuzz) the target is a libFuzzer program. Otherwise it is
# linked with a driver that runs each input of its corpus once. A tree built with AddressSanitizer
# registers one CTest test per target that runs its whole corpus once, so that every input added to
# a corpus stays mended; like a case, it fails when the driver ended before its last input had run.
set(ORVO_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
file(WRITE ${ORVO_FUZZ_LIST} "")
add_custom_target(orvo_fuzz_targets)

function(orvo_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(target fuzz_${name})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_executable(${target} ${name}_fuzz.cpp)
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(orvo_fuzz_targets ${target})
  if(ORVO_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(once -runs=0)
  else()
    target_link_libraries(${target} PRIVATE orvo_fuzz_replay)
    set(once)
  endif()
  file(APPEND ${ORVO_FUZZ_LIST} "${name} ${CMAKE_BINARY_DIR}/fuzz/${target} ${corpus}\n")
  add_test(NAME fuzz.${name} COMMAND ${ORVO_RAN_TO_END} $<TARGET_FILE:${target}> ${once} ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()
