# The hand-over test starts the real program twice.
add_dependencies(test_shell morvanta)
target_compile_definitions(test_shell PRIVATE MORVANTA_PROGRAM="$<TARGET_FILE:morvanta>")
# Tests that need a real X display (X11's primary selection, window
# managers, modal boxes over their owners): their program starts a private
# Xvfb itself and skips when Xvfb is not installed.
file(GLOB x11_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/shell/x11/*.cpp)
add_executable(test_shell_x11 ${x11_tests} $<TARGET_OBJECTS:morvanta_test_home>)
# The multi-variable window's plot and its report are tried here with a
# real window manager: its headers need the folders it lists.
morvanta_use(test_shell_x11 shell multivar)
# The activation test and the wait for the window manager at start talk to
# the X server through its own connection; keys typed as a user types them
# go through the server's test extension, routed by its keyboard focus.
find_library(MORVANTA_TEST_XCB xcb REQUIRED)
find_library(MORVANTA_TEST_XCB_XTEST xcb-xtest REQUIRED)
target_link_libraries(test_shell_x11 PRIVATE Qt6::Widgets GTest::gtest GTest::gmock ${MORVANTA_TEST_XCB}
  ${MORVANTA_TEST_XCB_XTEST})
target_include_directories(test_shell_x11 PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_test(NAME test_shell_x11 COMMAND test_shell_x11)
# Started first: its rows wait out their stalls, and left to the end it
# would run alone for a minute.
set_tests_properties(test_shell_x11 PROPERTIES TIMEOUT 600 COST 1000)
