# How the setup's code, a pair of file lists and a runtime program become one HalvornSetup.exe.

# halvorn_file_lists(NAME GAME-LIST EAGLE-WATCH-LIST): the lists, one path a line, as an object.
function(halvorn_file_lists name game eagle_watch)
  set(plans ${PROJECT_SOURCE_DIR}/resources/lists/game-plans.txt)
  foreach(list plans game eagle_watch)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${${list}})
    file(READ ${${list}} rows)
    string(REPLACE "\\" "\\\\" rows "${rows}")
    string(REGEX REPLACE "([^\n]+)" "    \"\\1\"sv," ${list} "${rows}")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/src/setup/install/file_lists.cpp.in ${name}.cpp @ONLY)
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE halvorn_settings)
endfunction()

# halvorn_setup(NAME RUNTIME-FILE LISTS): the program, built as NAME/HalvornSetup.exe.
function(halvorn_setup name runtime lists)
  set(ffmpeg ${HALVORN_CACHE}/ffmpeg)
  if(NOT "$ENV{HALVORN_FFMPEG_DIR}" STREQUAL "")
    set(ffmpeg $ENV{HALVORN_FFMPEG_DIR})
  endif()
  set(pictures ${PROJECT_BINARY_DIR}/src/setup)
  set(manifest_type 24)
  set(resources
    1             ICON             ${pictures}/setup.ico
    1             ${manifest_type} ${PROJECT_SOURCE_DIR}/resources/setup/setup.manifest
    ARTWORK       RCDATA           ${pictures}/artwork.bin
    RUNTIME       RCDATA           ${runtime}
    TCC_EXE       RCDATA           $<TARGET_FILE:tcc>
    TCC_LIB       RCDATA           ${HALVORN_LIBTCC1}
    FF_AVUTIL     RCDATA           ${ffmpeg}/avutil-59.dll
    FF_SWRESAMPLE RCDATA           ${ffmpeg}/swresample-5.dll
    FF_SWSCALE    RCDATA           ${ffmpeg}/swscale-8.dll
    FF_AVCODEC    RCDATA           ${ffmpeg}/avcodec-61.dll
    FF_AVFORMAT   RCDATA           ${ffmpeg}/avformat-61.dll)
  while(resources)
    list(POP_FRONT resources id type file)
    string(APPEND script "${id} ${type} \"${file}\"\n")
    list(APPEND payloads ${file})
  endwhile()

  # CMake's own rule for resource scripts does not see the files that one names.
  file(GENERATE OUTPUT ${name}.rc CONTENT "${script}")
  add_custom_command(OUTPUT ${name}.res.o
    COMMAND ${CMAKE_RC_COMPILER} ${name}.rc ${name}.res.o
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc ${payloads} setup_pictures libtcc1
    VERBATIM)

  add_executable(${name} WIN32 ${name}.res.o ${PROJECT_SOURCE_DIR}/src/setup/main.cpp)
  target_link_libraries(${name} PRIVATE ${lists} setup_front_end)
  target_link_options(${name} PRIVATE -s)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME HalvornSetup RUNTIME_OUTPUT_DIRECTORY ${name})
endfunction()

# halvorn_release_setup(NAME RUNTIME-FILE GAME-LIST EAGLE-WATCH-LIST): the same from lists that
# must have the shape of the real game's.
function(halvorn_release_setup name runtime game eagle_watch)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-lists ${game} ${eagle_watch}
                  RESULT_VARIABLE refused)
  if(refused)
    message(FATAL_ERROR "No release can be built from these file lists.")
  endif()
  halvorn_file_lists(${name}_lists ${game} ${eagle_watch})
  halvorn_setup(${name} ${runtime} ${name}_lists)
endfunction()
