# The export test of the card-game windows draws their metafiles with
# libemf2svg, the metafile's reader, and runs winrun.
target_link_libraries(test_cardgames PRIVATE emf2svg)
add_dependencies(test_cardgames winrun)
