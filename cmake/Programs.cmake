# Settings for the shipped executables.

# A release build signs every shipped program right after linking it (Uninst.exe
# before setupstub.exe embeds it) with this command: {in} stands for the program,
# {out} for the signed file, e.g.
#   osslsigncode sign -pkcs12 release.pfx -pass ... -in {in} -out {out}
# Empty: nothing is signed. `make dist` hands it to mksetup for the installer too.
set(PICTORAFT_SIGN_COMMAND "" CACHE STRING "Command that signs a program ({in}, {out})")

function(sign_after_link target)
  if(WIN32 AND PICTORAFT_SIGN_COMMAND)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/sign-file"
              "${PICTORAFT_SIGN_COMMAND}" "$<TARGET_FILE:${target}>"
      COMMENT "Signing $<TARGET_FILE_NAME:${target}>" VERBATIM)
  endif()
endfunction()

# windows_program(TARGET [SMALL]): a stand-alone GUI .exe, statically linked so it
# needs no DLL beside it, and loadable on Windows XP (win32/tick_count_win.cpp).
# SMALL optimises for size and drops unused sections, for the installer stub and
# the uninstaller it carries.
function(windows_program target)
  cmake_parse_arguments(arg "SMALL" "" "" ${ARGN})
  # All shipped programs land in <build>/bin, where scripts and other targets find them.
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  # Shipped stripped: symbols only add size to a download. No link time in the
  # header, so that the same sources give the same bytes.
  target_link_options(${target} PRIVATE -static -s -Wl,--no-insert-timestamp)
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/win32/tick_count_win.cpp")
  project_warnings(${target})
  sign_after_link(${target})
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
    target_link_options(${target} PRIVATE -static -s -Wl,--no-insert-timestamp)
    # Windows XP has no GetTickCount64, which the C++ runtime's threads import.
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/win32/tick_count_win.cpp")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
    sign_after_link(${target})
  endif()
endfunction()
