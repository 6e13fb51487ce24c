# The installation engine: task commands, extraction, the uninstall record list
# and the uninstall data file (portable), and the system operations behind the
# task commands (Windows).
add_library(installer_engine STATIC
  uninstall_records.cpp
  uninstall_data_writer.cpp
  tasks.cpp
  extraction.cpp
  write_behind.cpp
  fit_path_text.cpp
  smooth_scale.cpp
  uninstaller_files.cpp
  setup_options.cpp
  destination_space.cpp
)
target_include_directories(installer_engine PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(installer_engine PUBLIC installer_archive installer_script installer_common)
project_warnings(installer_engine)

add_project_test(installer_engine_tests
  SOURCES
    tests/tasks_test.cpp
    tests/uninstall_data_writer_test.cpp
    tests/extraction_test.cpp
    tests/uninstall_data_round_trip_test.cpp
    tests/fit_path_text_test.cpp
    tests/smooth_scale_test.cpp
    tests/uninstaller_files_test.cpp
    tests/setup_options_test.cpp
    tests/small_drive_test.cpp
  LIBS installer_engine installer_archive_fixture uninst_engine)

if(WIN32)
  add_library(installer_engine_win STATIC
    shortcuts_win.cpp
    system_tasks_win.cpp
    windows_task_system_win.cpp
    fit_path_text_win.cpp
    embedded_uninstaller_image_win.cpp
  )
  target_link_libraries(installer_engine_win PUBLIC installer_engine installer_common_win
    win32_layer ole32)
  project_warnings(installer_engine_win)

  add_project_test(installer_engine_win_tests
    SOURCES
      tests/task_operations_test_win.cpp
      tests/install_and_undo_test_win.cpp
      tests/fit_path_text_test_win.cpp
    LIBS installer_engine_win uninst_engine_win installer_archive_fixture shlwapi uuid)
endif()

if(PICTORAFT_WINE_TESTS)
  add_project_test(embedded_uninstaller_image_test
    SOURCES tests/embedded_uninstaller_image_test_win.cpp
    LIBS installer_engine_win)
  target_compile_definitions(embedded_uninstaller_image_test PRIVATE
    SETUPSTUB_EXE="Z:$<TARGET_FILE:setupstub>" UNINST_EXE="Z:$<TARGET_FILE:Uninst>")
  add_dependencies(embedded_uninstaller_image_test setupstub)
endif()
