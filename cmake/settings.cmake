# How our own code is compiled, and where scripts/deps keeps everybody else's.

if(DEFINED ENV{HALVORN_CACHE})
  set(HALVORN_CACHE $ENV{HALVORN_CACHE})
elseif(NOT HALVORN_CACHE AND DEFINED ENV{XDG_CACHE_HOME})
  set(HALVORN_CACHE $ENV{XDG_CACHE_HOME}/halvorn)
elseif(NOT HALVORN_CACHE)
  set(HALVORN_CACHE $ENV{HOME}/.cache/halvorn)
endif()
set(HALVORN_CACHE ${HALVORN_CACHE} CACHE PATH "The folder that scripts/deps fills" FORCE)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The native preset builds Sanitized; scripts/bench makes it Release, scripts/fuzz Fuzzing.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZED
    "-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS")
set(CMAKE_CXX_FLAGS_FUZZING "${CMAKE_CXX_FLAGS_SANITIZED} -fsanitize=fuzzer-no-link")
set(CMAKE_C_FLAGS_RELEASE -O2)
set(CMAKE_C_FLAGS_SANITIZED -O1)

# Every target of ours links this.
add_library(halvorn_settings INTERFACE)
target_include_directories(halvorn_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(halvorn_settings INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Werror -Wno-missing-field-initializers>)
if(WIN32)
  target_compile_definitions(halvorn_settings INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
else()
  # ASan's shadow memory collides with a relocatable program on kernels that randomise widely.
  target_link_options(halvorn_settings INTERFACE -no-pie)
endif()

# halvorn_library(NAME SOURCES... [USES LIBRARIES...])
function(halvorn_library name)
  cmake_parse_arguments(arg "" "" USES ${ARGN})
  add_library(${name} STATIC ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PUBLIC halvorn_settings ${arg_USES})
endfunction()
