# Text widths are compared with what the metafile's reader (libemf2svg)
# draws.
target_link_libraries(test_graphics PRIVATE emf2svg)
