# Flags of our own code: warnings, and the sanitizers when asked for.
add_library(kantorel_flags INTERFACE)
target_compile_options(kantorel_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(KANTOREL_SANITIZE)
  target_compile_options(kantorel_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kantorel_flags INTERFACE -fsanitize=address,undefined)
  # The sanitizer build keeps full debug information; compressed, its many test,
  # benchmark and fuzz programs take a third of the disk.
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# kantorel_add_suite(<folder>): one GoogleTest program per folder of tests/, from every
# .cpp in it. Suites marked GUI run under Xvfb.
function(kantorel_add_suite folder)
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "the listed test suite ${folder} has no sources in tests/${folder}")
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE kantorel kantorel_test_support GTest::gtest kantorel_flags)
  if(ARG_GUI)
    find_program(XVFB_RUN xvfb-run REQUIRED)
    # Each GUI suite starts its display search at its own number, so suites that CTest
    # runs side by side do not race for one display.
    get_property(gui_index GLOBAL PROPERTY KANTOREL_GUI_SUITES)
    list(LENGTH gui_index display_slot)
    set_property(GLOBAL APPEND PROPERTY KANTOREL_GUI_SUITES ${folder})
    math(EXPR first_display "100 + 20 * ${display_slot}")
    add_test(NAME ${folder}
      COMMAND ${XVFB_RUN} -a -n ${first_display} -s "-screen 0 1600x1200x24" $<TARGET_FILE:${target}>)
    set_tests_properties(${folder} PROPERTIES LABELS gui)
  else()
    add_test(NAME ${folder} COMMAND ${target})
  endif()
  set_tests_properties(${folder} PROPERTIES
    ENVIRONMENT "KANTOREL_DATA_DIR=${KANTOREL_DATA_DIR};KANTOREL_SOURCE_DIR=${CMAKE_SOURCE_DIR};KANTOREL_CORPUS_DIR=${CMAKE_SOURCE_DIR}/../shared/corpus;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:suppressions=${CMAKE_SOURCE_DIR}/tests/asan.supp;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 1200)
endfunction()
