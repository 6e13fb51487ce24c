# Builds examples/demo with the README's own command, word for word: its line is read
# from README.md and run in a scratch folder where examples/ and build/win64/bin lead to
# the real ones, so a README that drifts from what works fails here.
# Inputs: README, EXAMPLES (the examples folder), BIN (the Windows build's bin folder),
# MKSETUP, WINE_RUN, WINE_SESSION, WORK.
file(STRINGS "${README}" lines REGEX "mksetup build examples/demo ")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "README.md should give one \"mksetup build examples/demo\" line, has ${count}")
endif()
string(STRIP "${lines}" line)
string(FIND "${line}" "#" comment)
if(NOT comment EQUAL -1)
  string(SUBSTRING "${line}" 0 ${comment} line)
  string(STRIP "${line}" line)
endif()
separate_arguments(words UNIX_COMMAND "${line}")
list(POP_FRONT words program)
if(NOT program MATCHES "mksetup$")
  message(FATAL_ERROR "the README's build line does not start with mksetup: ${line}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/build/win64")
file(CREATE_LINK "${EXAMPLES}" "${WORK}/examples" SYMBOLIC)
file(CREATE_LINK "${BIN}" "${WORK}/build/win64/bin" SYMBOLIC)
list(JOIN words " " shown)
message(STATUS "running: ${program} ${shown}")
execute_process(COMMAND "${WINE_RUN}" --session "${WINE_SESSION}" "${MKSETUP}" ${words}
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the README's command failed (${status}):\n${out}\n${err}")
endif()
if(NOT EXISTS "${WORK}/setup.exe")
  message(FATAL_ERROR "the README's command made no setup.exe:\n${out}")
endif()
