# pictoraft.exe's (32-bit) work copies, left by release32_windows_test, against what the
# 64-bit and the native pictoraft-cli make of the same photos with the program's
# starting choices (640 pixels, B-Spline, sharpened): the same picture core, so the
# same bytes.
# Inputs: RESULTS, PHOTOS, CLI64, CLI_NATIVE, WINE_RUN, WIN64_SESSION, WORK.
file(GLOB results RELATIVE "${RESULTS}" "${RESULTS}/*.jpg")
list(LENGTH results count)
if(NOT count EQUAL 5)
  message(FATAL_ERROR "expected five results of pictoraft in ${RESULTS}, found ${count}")
endif()
set(sources "")
foreach(name IN LISTS results)
  list(APPEND sources "${PHOTOS}/${name}")
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(arguments resize --size 640 --filter b-spline)
execute_process(COMMAND "${WINE_RUN}" --session "${WIN64_SESSION}" "${CLI64}" ${arguments}
  --out "${WORK}/win64" ${sources} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the 64-bit pictoraft-cli failed (${status}):\n${out}")
endif()
execute_process(COMMAND "${CLI_NATIVE}" ${arguments} --out "${WORK}/native" ${sources}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the native pictoraft-cli failed (${status}):\n${out}")
endif()

set(differing "")
foreach(name IN LISTS results)
  file(SHA256 "${RESULTS}/${name}" by32)
  foreach(build win64 native)
    file(SHA256 "${WORK}/${build}/${name}" other)
    if(NOT by32 STREQUAL other)
      list(APPEND differing "${name} (${build})")
    endif()
  endforeach()
endforeach()
if(differing)
  message(FATAL_ERROR "pictoraft.exe (32-bit) wrote other bytes than the other builds: ${differing}")
endif()
message(STATUS "pictoraft.exe (32-bit): ${count} results identical to the 64-bit and native builds'")
