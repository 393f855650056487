# The export comparison runs winrun.
add_dependencies(test_simulation winrun)
# The throwing windows' export test draws their metafiles with libemf2svg.
target_link_libraries(test_simulation PRIVATE emf2svg)
