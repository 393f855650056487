# The enhanced-metafile tests read our files with independent readers:
# libUEMF checks every record, libemf2svg draws the picture as SVG; text
# widths are compared with what libemf2svg draws.
target_link_libraries(test_graphics PRIVATE uemf emf2svg)
