# The plot tests read the windows' metafiles back with the export folder's
# player, and compare the plot exports with the screen through their
# readers, from winrun too; the metafile's reader is libemf2svg (its SVG
# then drawn by rsvg-convert).
morvanta_use(test_onevar export)
target_link_libraries(test_onevar PRIVATE emf2svg)
add_dependencies(test_onevar winrun)
