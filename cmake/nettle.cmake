# Nettle::Nettle, for SHA-1: the system's natively, a static one of the same release for Windows.

add_library(Nettle::Nettle INTERFACE IMPORTED)
if(WIN32)
  target_include_directories(Nettle::Nettle INTERFACE ${HALVORN_CACHE}/nettle/include)
  target_link_libraries(Nettle::Nettle INTERFACE ${HALVORN_CACHE}/nettle/libnettle.a)
else()
  target_link_libraries(Nettle::Nettle INTERFACE nettle)
endif()
