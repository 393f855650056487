# The export comparison runs winrun.
add_dependencies(test_simulation winrun)
