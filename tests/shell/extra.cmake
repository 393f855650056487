# The hand-over test starts the real program twice.
add_dependencies(test_shell morvanta)
target_compile_definitions(test_shell PRIVATE MORVANTA_PROGRAM="$<TARGET_FILE:morvanta>")
