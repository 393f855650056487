# The command-line tools over the language and the distributions are run as
# a user runs them.
add_dependencies(test_interp distcalc evalexpr)
target_compile_definitions(test_interp PRIVATE
  DISTCALC="$<TARGET_FILE:distcalc>" EVALEXPR="$<TARGET_FILE:evalexpr>")
