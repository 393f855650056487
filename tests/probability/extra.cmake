# The export test of the discrete windows draws their metafiles with
# libemf2svg, the metafile's reader, and runs winrun.
target_link_libraries(test_probability PRIVATE emf2svg)
