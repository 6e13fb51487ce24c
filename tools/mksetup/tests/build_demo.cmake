# Builds examples/demo into setup.exe twice, checks that the bytes agree, and
# inspects the result. Inputs: MKSETUP, DEMO (project folder), WORK (scratch folder),
# optionally DEMO_LIBRARY (the demo's demo.dll);
# for a Windows mksetup also WINE_RUN and WINE_SESSION, and EXPECT_REAL_STUB to
# insist on the setupstub.exe beside it.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # mksetup says why whenever it fails: a failure without a word comes from Wine, not
  # from it (seen once, exit code 1 and no output, on a loaded machine). Once more.
  if(WINE_RUN AND NOT status EQUAL 0 AND out STREQUAL "" AND err STREQUAL "")
    message(STATUS "no word from a failed run (${status}), started again: ${ARGN}")
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
  set(errors "${err}" PARENT_SCOPE)
endfunction()

get_filename_component(tool_dir "${MKSETUP}" DIRECTORY)
if(WINE_RUN)
  set(MKSETUP "${WINE_RUN}" --session "${WINE_SESSION}" "${MKSETUP}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${DEMO}/" DESTINATION "${WORK}/demo")

# The font, and the library when the build has one, go into the payload: the
# script's font and library tasks then have real files to act on.
find_program(PYTHON3 NAMES python3 REQUIRED)
run("${PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/make_demo_font.py" "${WORK}/demo/Files/DemoSans.ttf")
if(DEMO_LIBRARY)
  file(COPY_FILE "${DEMO_LIBRARY}" "${WORK}/demo/Files/demo.dll")
endif()

# Without its pictures the demo does not lint: each missing one is named, and the
# script's background picture stops the build.
file(COPY "${DEMO}/" DESTINATION "${WORK}/bare" PATTERN "*.bmp" EXCLUDE)
execute_process(COMMAND ${MKSETUP} lint "${WORK}/bare" RESULT_VARIABLE status
  OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "lint passed a demo without pictures:\n${out}\n${err}")
endif()
foreach(expected "BKUsePicture=1: " "Background.bmp is missing" "Wizard.bmp: missing"
    "Header.bmp: missing")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "lint without pictures does not say \"${expected}\":\n${err}")
  endif()
endforeach()

if(EXISTS "${tool_dir}/setupstub.exe")
  set(stub "${tool_dir}/setupstub.exe")
elseif(EXPECT_REAL_STUB)
  message(FATAL_ERROR "no setupstub.exe beside mksetup in ${tool_dir}")
else()
  set(stub "${WORK}/stand-in-stub.exe")
  file(WRITE "${stub}" "MZ stand-in for setupstub.exe\n")
endif()

run("${MKSETUP}" lint "${WORK}/demo")
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "the demo project has lint findings:\n${errors}")
endif()
run("${MKSETUP}" build "${WORK}/demo" -o "${WORK}/setup.exe" --stub "${stub}")
run("${MKSETUP}" build "${WORK}/demo" -o "${WORK}/again.exe" --stub "${stub}")
file(SHA256 "${WORK}/setup.exe" first)
file(SHA256 "${WORK}/again.exe" second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two builds of the same project differ")
endif()

if(WINE_RUN)
  # Windows shells leave patterns to the program: mksetup.exe expands them itself.
  run("${MKSETUP}" inspect "${WORK}/ag?in*.exe")
  execute_process(COMMAND ${MKSETUP} inspect "${WORK}/*.zip" RESULT_VARIABLE status
    ERROR_VARIABLE err OUTPUT_QUIET)
  string(FIND "${err}" "nothing matches" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "a pattern matching nothing was not refused (${status}): ${err}")
  endif()
endif()
run("${MKSETUP}" inspect "${WORK}/setup.exe")
foreach(expected
    "Data folder: _$_INSTALLER_Data_0000001_$_ (8 members)"
    "Pictures: wizard yes, header yes, background yes"
    "Languages: \"English\" \"Deutsch\""
    "Files = {ASSOCIATE} | <defaultinstallpath>\\Demo.exe"
    "docs/manual.txt"
    "0 damaged")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "inspect does not show \"${expected}\":\n${output}")
  endif()
endforeach()
message(STATUS "${output}")
