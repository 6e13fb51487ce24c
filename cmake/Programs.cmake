# Settings for the shipped executables.

# windows_program(TARGET [SMALL]): a stand-alone GUI .exe, statically linked so it
# needs no DLL beside it, and loadable on Windows XP (win32/tick_count_win.cpp).
# SMALL optimises for size and drops unused sections, for the installer stub and
# the uninstaller it carries.
function(windows_program target)
  cmake_parse_arguments(arg "SMALL" "" "" ${ARGN})
  # All shipped programs land in <build>/bin, where scripts and other targets find them.
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  # Shipped stripped: symbols only add size to a download.
  target_link_options(${target} PRIVATE -static -s)
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/win32/tick_count_win.cpp")
  project_warnings(${target})
  if(arg_SMALL)
    target_compile_options(${target} PRIVATE -Os -ffunction-sections -fdata-sections)
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
  endif()
endfunction()

# console_tool(TARGET): a command-line tool. The Windows build links it statically
# and puts it in <build>/bin beside the programs (mksetup finds setupstub.exe there).
function(console_tool target)
  project_warnings(${target})
  if(WIN32)
    target_link_options(${target} PRIVATE -static -s)
    # Windows XP has no GetTickCount64, which the C++ runtime's threads import.
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/win32/tick_count_win.cpp")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  endif()
endfunction()
