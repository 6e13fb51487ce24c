# add_project_test(NAME SOURCES files... LIBS libs... [LABELS labels...])
# One GoogleTest executable. Natively each test case becomes a ctest test; in the
# Windows builds the whole executable is one ctest test run under Wine, in the
# shared Wine session that the "wine" fixture starts and stops. The 32-bit build
# registers only its own level (testing/release32): its programs run under the
# emulated i386 Wine in a session that the "wine32" fixture starts and stops.
include(GoogleTest)

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(PICTORAFT_WINE_TESTS ON)
  set(PICTORAFT_WINE_SESSION "${CMAKE_BINARY_DIR}/wine")
  set(CMAKE_CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/scripts/wine-run;--session;${PICTORAFT_WINE_SESSION}")
  add_test(NAME wine_session_start
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/wine-session" start "${PICTORAFT_WINE_SESSION}")
  add_test(NAME wine_session_stop
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/wine-session" stop "${PICTORAFT_WINE_SESSION}")
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 LABELS wine)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine)
else()
  set(PICTORAFT_WINE_TESTS OFF)
endif()

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(PICTORAFT_WINE32_TESTS ON)
  set(PICTORAFT_WINE32_SESSION "${CMAKE_BINARY_DIR}/wine")
  set(CMAKE_CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/scripts/wine32-run;--session;${PICTORAFT_WINE32_SESSION}")
  add_test(NAME wine32_session_start
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/wine32-session" start "${PICTORAFT_WINE32_SESSION}")
  add_test(NAME wine32_session_stop
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/wine32-session" stop "${PICTORAFT_WINE32_SESSION}")
  set_tests_properties(wine32_session_start PROPERTIES FIXTURES_SETUP wine32 TIMEOUT 300 LABELS wine32)
  set_tests_properties(wine32_session_stop PROPERTIES FIXTURES_CLEANUP wine32 LABELS wine32)
else()
  set(PICTORAFT_WINE32_TESTS OFF)
endif()

function(add_project_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  if(PICTORAFT_WINE32_TESTS)
    # The 32-bit level runs the release programs only; its sources build and run as
    # 64-bit tests, so the 32-bit build compiles them only when asked to by name.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
  project_warnings(${name})
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
    if(PICTORAFT_WINE_TESTS)
      add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine RESOURCE_LOCK wine_prefix TIMEOUT 600
        LABELS "wine;${arg_LABELS}")
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "native;${arg_LABELS}")
  endif()
endfunction()
