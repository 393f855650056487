# The export test of the demonstrations draws their metafiles with
# libemf2svg, the metafile's reader, and runs winrun.
target_link_libraries(test_demos PRIVATE emf2svg)
