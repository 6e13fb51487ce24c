# Settings for the shipped executables.

# windows_program(TARGET [SMALL]): a stand-alone GUI .exe, statically linked so it
# needs no DLL beside it. SMALL optimises for size and drops unused sections, for
# the installer stub and the uninstaller it carries.
function(windows_program target)
  cmake_parse_arguments(arg "SMALL" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE -static)
  project_warnings(${target})
  if(arg_SMALL)
    target_compile_options(${target} PRIVATE -Os -ffunction-sections -fdata-sections)
    target_link_options(${target} PRIVATE -Wl,--gc-sections -s)
  endif()
endfunction()

# embed_file_resource(TARGET ID FILE DEPENDS_TARGET): makes FILE an RCDATA resource
# with numeric ID inside TARGET, rebuilt whenever FILE changes.
function(embed_file_resource target id file producer)
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded_${id}.rc")
  file(GENERATE OUTPUT "${rc}" CONTENT "${id} RCDATA \"${file}\"\n")
  target_sources(${target} PRIVATE "${rc}")
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${file}")
  add_dependencies(${target} ${producer})
endfunction()
