# The export comparison runs winrun; the metafile's reader is libemf2svg.
add_dependencies(test_simulation winrun)
target_link_libraries(test_simulation PRIVATE emf2svg)
