# The plots are also checked from outside through winrun.
add_dependencies(test_multivar winrun)
