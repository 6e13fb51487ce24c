# The install script and the language files (portable, shared with the tests).
add_library(installer_script STATIC
  script.cpp
  script_keys.cpp
  language.cpp
  texts.cpp
  wizard_rules.cpp
)
target_include_directories(installer_script PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(installer_script PUBLIC installer_common)
project_warnings(installer_script)

add_project_test(installer_script_tests
  SOURCES
    tests/script_test.cpp
    tests/language_test.cpp
    tests/wizard_rules_test.cpp
  LIBS installer_script)
