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
  set(png_build "${PICTORAFT_DEPS_DIR}/${deps_target}/libpng")
  set(webp_source "${PICTORAFT_DEPS_DIR}/src/libwebp")
  set(webp_build "${PICTORAFT_DEPS_DIR}/${deps_target}/libwebp")
  set(de265_build "${PICTORAFT_DEPS_DIR}/${deps_target}/libde265")
  set(heif_build "${PICTORAFT_DEPS_DIR}/${deps_target}/libheif")
  foreach(needed
      "${jpeg_build}/libjpeg.a" "${zlib_source}/contrib/minizip/unzip.c"
      "${png_build}/libpng16.a" "${webp_build}/libwebpdecoder.a" "${webp_source}/src/demux/demux.c"
      "${de265_build}/libde265/libde265.a" "${heif_build}/libheif/libheif.a")
    if(NOT EXISTS "${needed}")
      message(FATAL_ERROR "Cross-built dependencies are missing under ${PICTORAFT_DEPS_DIR} (no ${needed}): run scripts/bootstrap")
    endif()
  endforeach()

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

  add_library(deps::png STATIC IMPORTED GLOBAL)
  set_target_properties(deps::png PROPERTIES
    IMPORTED_LOCATION "${png_build}/libpng16.a"
    INTERFACE_INCLUDE_DIRECTORIES "${PICTORAFT_DEPS_DIR}/src/libpng;${png_build}"
    INTERFACE_LINK_LIBRARIES deps::zlib)

  # The bootstrap builds libwebp's decoder-only library, so no encoder can be linked;
  # the demuxer (first frame of an animation, ICCP and EXIF chunks) is compiled here
  # over it, as minizip is over zlib.
  add_library(webp_decoder STATIC IMPORTED GLOBAL)
  set_target_properties(webp_decoder PROPERTIES
    IMPORTED_LOCATION "${webp_build}/libwebpdecoder.a"
    INTERFACE_INCLUDE_DIRECTORIES "${webp_source}/src")
  add_library(webp_demux STATIC "${webp_source}/src/demux/demux.c" "${webp_source}/src/demux/anim_decode.c")
  target_include_directories(webp_demux SYSTEM PRIVATE "${webp_source}")
  target_compile_options(webp_demux PRIVATE -O2 -w)
  target_link_libraries(webp_demux PUBLIC webp_decoder)
  add_library(deps::webp ALIAS webp_demux)

  # libheif builds with or without each codec, and one without libde265 fails every
  # HEIC picture: its archive must hold the built-in HEVC decoder.
  file(STRINGS "${heif_build}/libheif/libheif.a" heif_hevc_decoder REGEX "heif_decoder_libde265" LIMIT_COUNT 1)
  if(NOT heif_hevc_decoder)
    message(FATAL_ERROR "${heif_build}/libheif/libheif.a has no HEVC decoder (libde265): run scripts/bootstrap")
  endif()
  # Static libheif and libde265: their headers declare DLL imports unless told otherwise.
  add_library(deps::de265 STATIC IMPORTED GLOBAL)
  set_target_properties(deps::de265 PROPERTIES
    IMPORTED_LOCATION "${de265_build}/libde265/libde265.a"
    INTERFACE_COMPILE_DEFINITIONS LIBDE265_STATIC_BUILD)
  add_library(deps::heif STATIC IMPORTED GLOBAL)
  set_target_properties(deps::heif PROPERTIES
    IMPORTED_LOCATION "${heif_build}/libheif/libheif.a"
    INTERFACE_INCLUDE_DIRECTORIES "${PICTORAFT_DEPS_DIR}/src/libheif;${heif_build}"
    INTERFACE_COMPILE_DEFINITIONS LIBHEIF_STATIC_BUILD
    INTERFACE_LINK_LIBRARIES deps::de265)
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
