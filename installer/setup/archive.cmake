# The appended archive (minizip) and the installer data loader.
if(WIN32)
  set(archive_platform_files archive_files_win.cpp)
else()
  set(archive_platform_files archive_files_posix.cpp)
endif()

add_library(installer_archive STATIC
  archive.cpp
  certificate_table.cpp
  installer_data_bitmap.cpp
  ${archive_platform_files})
target_include_directories(installer_archive PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(installer_archive PUBLIC installer_common deps::minizip deps::zlib)
project_warnings(installer_archive)

add_library(installer_archive_fixture STATIC tests/archive_fixture.cpp)
target_link_libraries(installer_archive_fixture PUBLIC installer_archive GTest::gtest)
project_warnings(installer_archive_fixture)

add_project_test(installer_archive_tests
  SOURCES tests/archive_test.cpp tests/archive_bitmap_test.cpp
  LIBS installer_archive_fixture)

if(TARGET installer_common)
  add_library(installer_data STATIC installer_data.cpp)
  target_link_libraries(installer_data PUBLIC installer_archive installer_common)
  project_warnings(installer_data)

  add_project_test(installer_data_tests
    SOURCES tests/installer_data_test.cpp
    LIBS installer_data installer_archive_fixture)
endif()

# Archives written by other tools (Info-ZIP zip, Python's zipfile), which run natively.
if(NOT WIN32 AND TARGET installer_data)
  add_project_test(installer_archive_external_tests
    SOURCES tests/archive_external_test.cpp
    LIBS installer_data installer_archive_fixture)
endif()
