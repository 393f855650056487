# The second program of the single-instance tests: it hands its arguments to
# the running instance the way a second start of the program does.
add_executable(platform_handover_helper ${PROJECT_SOURCE_DIR}/tests/platform/helpers/handover_helper.cpp)
target_link_libraries(platform_handover_helper PRIVATE morvanta_platform)
add_dependencies(test_platform platform_handover_helper)
target_compile_definitions(test_platform PRIVATE
  HANDOVER_HELPER="$<TARGET_FILE:platform_handover_helper>")
# The window and dialog tests reach the Qt widgets behind the platform.
target_link_libraries(test_platform PRIVATE Qt6::Widgets Qt6::PrintSupport Qt6::Network)
