# The plot exports are compared with the screen through their readers; the
# metafile's reader is libemf2svg (its SVG then drawn by rsvg-convert).
target_link_libraries(test_onevar PRIVATE emf2svg)
