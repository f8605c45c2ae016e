# Shared by the mingw toolchain files; MIROX_MINGW_TRIPLET names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${MIROX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIROX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MIROX_MINGW_TRIPLET}-windres)

# Third-party libraries the mingw toolchain lacks (libpng) are built by
# third_party/libpng/build_mingw.sh into <deps>/<triplet>; <deps> is $MIROX_WIN_DEPS or the
# tree's build-deps folder.
if(DEFINED ENV{MIROX_WIN_DEPS})
  set(MIROX_WIN_DEPS_DIR "$ENV{MIROX_WIN_DEPS}")
else()
  set(MIROX_WIN_DEPS_DIR "${CMAKE_CURRENT_LIST_DIR}/../build-deps")
endif()
get_filename_component(MIROX_WIN_DEPS_DIR "${MIROX_WIN_DEPS_DIR}" ABSOLUTE)

set(CMAKE_FIND_ROOT_PATH "${MIROX_WIN_DEPS_DIR}/${MIROX_MINGW_TRIPLET}" /usr/${MIROX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The deliverables carry every library inside: prefer static archives over import libraries
# (Debian's zlib ships both; FindPNG asks FindZLIB, which honours this).
set(ZLIB_USE_STATIC_LIBS ON)
