# The 32-bit mksetup.exe builds the demo installer (tools/mksetup/tests/build_demo.cmake:
# pictures, lint, two builds that must agree, inspect) around the 32-bit setupstub.exe;
# the native mksetup then builds the same project folder around the same stub, and
# the two installers, and the pictures the two make, must be byte-identical: the
# archive writer's structures, CRCs, times and compression do not depend on the build.
# Inputs: MKSETUP32, MKSETUP_NATIVE, WINE32_RUN, WINE32_SESSION, DEMO, DEMO_LIBRARY, WORK.
foreach(input MKSETUP32 MKSETUP_NATIVE DEMO_LIBRARY)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "missing ${${input}}: build the win32 and linux presets first")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DMKSETUP=${MKSETUP32} -DDEMO_LIBRARY=${DEMO_LIBRARY}
    -DWINE_RUN=${WINE32_RUN} -DWINE_SESSION=${WINE32_SESSION} -DEXPECT_REAL_STUB=ON
    -DDEMO=${DEMO} -DWORK=${WORK}
    -P ${CMAKE_CURRENT_LIST_DIR}/../../tools/mksetup/tests/build_demo.cmake
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the 32-bit mksetup did not build the demo")
endif()

get_filename_component(bin "${MKSETUP32}" DIRECTORY)
execute_process(
  COMMAND "${MKSETUP_NATIVE}" build "${WORK}/demo" -o "${WORK}/native-setup.exe"
    --stub "${bin}/setupstub.exe"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the native mksetup failed (${status}):\n${out}\n${err}")
endif()
file(SHA256 "${WORK}/setup.exe" by32)
file(SHA256 "${WORK}/native-setup.exe" byNative)
if(NOT by32 STREQUAL byNative)
  message(FATAL_ERROR "the 32-bit mksetup's installer differs from the native one's: "
    "${WORK}/setup.exe against ${WORK}/native-setup.exe")
endif()

execute_process(
  COMMAND "${MKSETUP_NATIVE}" gradient 155 310 1E3C78 0A0A1E "${WORK}/native-wizard.bmp"
  RESULT_VARIABLE status)
file(SHA256 "${WORK}/demo/Wizard.bmp" by32)
file(SHA256 "${WORK}/native-wizard.bmp" byNative)
if(NOT status EQUAL 0 OR NOT by32 STREQUAL byNative)
  message(FATAL_ERROR "the 32-bit mksetup's gradient picture differs from the native one's")
endif()
message(STATUS "the 32-bit and the native mksetup build the same installer: ${by32}")
