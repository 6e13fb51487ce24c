# Third-party libraries as imported targets with one name per role:
#   deps::jpeg     libjpeg (libjpeg-turbo)
#   deps::zlib     zlib
#   deps::minizip  minizip's zip and unzip interfaces (include as <unzip.h>, <zip.h>)
#   deps::png      libpng (<png.h>)
#   deps::webp     libwebp's decoder and its demuxer (<webp/decode.h>, <webp/demux.h>)
#   deps::heif     libheif decoding HEVC through libde265 (<libheif/heif.h>)
#   GTest::gtest, GTest::gmock  built from Debian's googletest sources
# Native builds use Debian's -dev packages; Windows builds use what scripts/bootstrap
# cross-built into .deps/ and Debian's MinGW zlib.

set(PICTORAFT_DEPS_DIR "${PROJECT_SOURCE_DIR}/.deps" CACHE PATH "Cache of cross-built dependencies")

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(deps_target win64)
  else()
    set(deps_target win32)
  endif()
  set(jpeg_build "${PICTORAFT_DEPS_DIR}/${deps_target}/libjpeg-turbo")
  set(zlib_source "${PICTORAFT_DEPS_DIR}/src/zlib")
  if(NOT EXISTS "${jpeg_build}/libjpeg.a" OR NOT EXISTS "${zlib_source}/contrib/minizip/unzip.c")
    message(FATAL_ERROR "Cross-built dependencies are missing under ${PICTORAFT_DEPS_DIR}: run scripts/bootstrap")
  endif()

  add_library(deps::jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(deps::jpeg PROPERTIES
    IMPORTED_LOCATION "${jpeg_build}/libjpeg.a"
    INTERFACE_INCLUDE_DIRECTORIES "${PICTORAFT_DEPS_DIR}/src/libjpeg-turbo;${jpeg_build}")

  # Static zlib so each .exe stands alone.
  find_library(MINGW_STATIC_ZLIB NAMES libz.a REQUIRED)
  add_library(deps::zlib STATIC IMPORTED GLOBAL)
  set_target_properties(deps::zlib PROPERTIES IMPORTED_LOCATION "${MINGW_STATIC_ZLIB}")

  set(minizip_dir "${zlib_source}/contrib/minizip")
  add_library(minizip STATIC
    "${minizip_dir}/unzip.c" "${minizip_dir}/zip.c"
    "${minizip_dir}/ioapi.c" "${minizip_dir}/iowin32.c")
  target_include_directories(minizip SYSTEM PUBLIC "${minizip_dir}")
  target_compile_options(minizip PRIVATE -Os -w)
  target_link_libraries(minizip PUBLIC deps::zlib)
  add_library(deps::minizip ALIAS minizip)
else()
  find_package(JPEG REQUIRED)
  add_library(deps::jpeg ALIAS JPEG::JPEG)
  find_package(ZLIB REQUIRED)
  add_library(deps::zlib ALIAS ZLIB::ZLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET GLOBAL minizip)
  add_library(deps::minizip ALIAS PkgConfig::MINIZIP)
  pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
  add_library(deps::png ALIAS PkgConfig::LIBPNG)
  pkg_check_modules(LIBWEBP REQUIRED IMPORTED_TARGET GLOBAL libwebp libwebpdemux)
  add_library(deps::webp ALIAS PkgConfig::LIBWEBP)
  pkg_check_modules(LIBHEIF REQUIRED IMPORTED_TARGET GLOBAL libheif)
  add_library(deps::heif ALIAS PkgConfig::LIBHEIF)
  include("${CMAKE_CURRENT_LIST_DIR}/HeifDecoderCheck.cmake")
endif()

# GoogleTest from Debian's sources, for every preset alike.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
if(NOT TARGET gtest)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/third_party/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
