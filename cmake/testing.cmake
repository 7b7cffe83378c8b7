# GoogleTest, built from the sources that Debian ships, and how a test is declared.

set(INSTALL_GTEST OFF)
add_subdirectory(/usr/src/googletest googletest EXCLUDE_FROM_ALL SYSTEM)

# halvorn_test(NAME SOURCES... [USES LIBRARIES...] [NEEDS TARGETS...] [PATHS MACRO=PATH...] [DISPLAY])
# One GoogleTest program. NEEDS are built before it. Each of PATHS becomes a macro that holds the
# path as the program must spell it. With DISPLAY it runs on a virtual X display of its own.
function(halvorn_test name)
  cmake_parse_arguments(arg DISPLAY "" "USES;NEEDS;PATHS" ${ARGN})
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE test_support GTest::gmock_main ${arg_USES})
  halvorn_paths(${name} ${arg_PATHS})
  if(arg_NEEDS)
    add_dependencies(${name} ${arg_NEEDS})
  endif()
  if(arg_DISPLAY)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/on-display $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()

# halvorn_code_page_932_test(NAME TARGET [DISPLAY] [ARGS...]): runs a test program again, as
# Japanese Windows would, with ARGS such as a --gtest_filter.
function(halvorn_code_page_932_test name target)
  cmake_parse_arguments(arg DISPLAY "" "" ${ARGN})
  set(runner ${PROJECT_SOURCE_DIR}/scripts/win)
  if(arg_DISPLAY)
    set(runner ${PROJECT_SOURCE_DIR}/tests/support/on-display)
  endif()
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/under-code-page-932 ${runner}
    $<TARGET_FILE:${target}> ${arg_UNPARSED_ARGUMENTS})
  # Each stops the server of the Japanese prefix when it ends, which would end another's programs.
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_prefix_932)
endfunction()

# halvorn_without_root_power_test(NAME TARGET [ARGS...]): runs a test program again, with no more
# power over files than a player has, with ARGS such as a --gtest_filter.
function(halvorn_without_root_power_test name target)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/without-root-power
    ${PROJECT_SOURCE_DIR}/scripts/win $<TARGET_FILE:${target}> ${ARGN})
  # Each stops the server of its prefix when it ends, which would end another's programs.
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_prefix_limited)
endfunction()

# halvorn_paths(TARGET MACRO=PATH...): Wine shows the host's files as drive Z.
function(halvorn_paths target)
  foreach(definition ${ARGN})
    string(REGEX MATCH "^([^=]+)=(.*)$" _ ${definition})
    target_compile_definitions(${target} PRIVATE
      ${CMAKE_MATCH_1}="$<$<BOOL:${WIN32}>:Z:>${CMAKE_MATCH_2}")
  endforeach()
endfunction()

# halvorn_imports_test(PROGRAM): the Windows program needs no DLL but Windows' own.
function(halvorn_imports_test program)
  add_test(NAME ${program}_imports
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/imports-only-windows $<TARGET_FILE:${program}>)
endfunction()

# halvorn_fuzzer(NAME SOURCES... [USES LIBRARIES...]): a libFuzzer target, run by scripts/fuzz.
function(halvorn_fuzzer name)
  cmake_parse_arguments(arg "" "" USES ${ARGN})
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE test_support ${arg_USES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
