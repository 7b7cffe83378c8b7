# ZLIB::ZLIB and LibLZMA::LibLZMA: the system's natively, static ones for Windows.

set(ZLIB_USE_STATIC_LIBS ${WIN32})
find_package(ZLIB REQUIRED)

if(WIN32)
  add_library(LibLZMA::LibLZMA STATIC IMPORTED)
  set_target_properties(LibLZMA::LibLZMA PROPERTIES
    IMPORTED_LOCATION ${HALVORN_CACHE}/liblzma/liblzma.a
    INTERFACE_INCLUDE_DIRECTORIES ${HALVORN_CACHE}/liblzma/include
    INTERFACE_COMPILE_DEFINITIONS LZMA_API_STATIC)
else()
  find_package(LibLZMA REQUIRED)
endif()
