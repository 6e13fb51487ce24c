# libheif builds with or without each codec; one built without libde265 opens an HEIC
# file and then fails every picture in it. Refuse such a library at configure time
# rather than ship a program that cannot read what it claims to read.
include(CheckCXXSourceRuns)
include(CMakePushCheckState)

cmake_push_check_state(RESET)
# try_run sees imported targets but not their aliases.
set(CMAKE_REQUIRED_LIBRARIES PkgConfig::LIBHEIF)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_runs([=[
#include <libheif/heif.h>
int main() {
  heif_init(nullptr);
  const int have_hevc = heif_have_decoder_for_format(heif_compression_HEVC);
  heif_deinit();
  return have_hevc ? 0 : 1;
}
]=] PICTORAFT_HEIF_DECODES_HEVC)
cmake_pop_check_state()
if(NOT PICTORAFT_HEIF_DECODES_HEVC)
  message(FATAL_ERROR "libheif has no HEVC decoder (libde265): run scripts/bootstrap")
endif()
