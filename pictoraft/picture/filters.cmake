# Resampling and sharpening: sources, per-file instruction sets and tests.
target_sources(pictoraft_picture PRIVATE
  resample.cpp
  resample_contributions.cpp
  resample_filters.cpp
  resample_passes.cpp
  resample_stream.cpp
  resample_stretch.cpp
  resample_transpose.cpp
  resample_sse2.cpp
  resample_avx2.cpp
  sharpen.cpp
  sharpen_row.cpp
)

# AVX2 only in its own file, run only after the processor says it has it.
set(avx2_options -mavx2)
if(WIN32)
  # MinGW cannot align the stack to 32 bytes, yet spills AVX registers with aligned moves;
  # have the assembler emit unaligned ones.
  list(APPEND avx2_options -Wa,-muse-unaligned-vector-move)
endif()
set_source_files_properties(resample_avx2.cpp PROPERTIES COMPILE_OPTIONS "${avx2_options}")

add_project_test(resample_test
  SOURCES
    tests/resample_kernels_test.cpp
    tests/resample_contributions_test.cpp
    tests/resample_bitmap_test.cpp
    tests/resample_engines_test.cpp
    tests/resample_golden_test.cpp
  LIBS pictoraft_picture)
add_project_test(sharpen_test SOURCES tests/sharpen_test.cpp tests/sharpen_row_test.cpp
  LIBS pictoraft_picture)

