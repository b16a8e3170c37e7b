# The libraries the programs link, as imported targets: libgcrypt (Argon2id, AES-GCM, MD5) and
# zlib (CRC32). Natively they come from Debian's -dev packages; for Windows from Debian's
# -mingw-w64-dev packages, linked statically so that the zip stays three files.
if(WIN32)
  set(vlip_static_suffix ${CMAKE_FIND_LIBRARY_SUFFIXES})
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()
find_path(VLIP_GCRYPT_INCLUDE gcrypt.h REQUIRED)
find_library(VLIP_GCRYPT_LIBRARY gcrypt REQUIRED)
find_library(VLIP_GPG_ERROR_LIBRARY gpg-error REQUIRED)
find_path(VLIP_ZLIB_INCLUDE zlib.h REQUIRED)
find_library(VLIP_ZLIB_LIBRARY z REQUIRED)
if(WIN32)
  set(CMAKE_FIND_LIBRARY_SUFFIXES ${vlip_static_suffix})
endif()

add_library(Vlip::gcrypt INTERFACE IMPORTED)
target_include_directories(Vlip::gcrypt INTERFACE ${VLIP_GCRYPT_INCLUDE})
target_link_libraries(Vlip::gcrypt INTERFACE ${VLIP_GCRYPT_LIBRARY} ${VLIP_GPG_ERROR_LIBRARY})
if(WIN32)
  # libgpg-error's static library uses the sockets library for its estream.
  target_link_libraries(Vlip::gcrypt INTERFACE ws2_32)
endif()

add_library(Vlip::zlib INTERFACE IMPORTED)
target_include_directories(Vlip::zlib INTERFACE ${VLIP_ZLIB_INCLUDE})
target_link_libraries(Vlip::zlib INTERFACE ${VLIP_ZLIB_LIBRARY})
