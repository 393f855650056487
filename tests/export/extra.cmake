# The enhanced-metafile tests read our files with independent readers:
# libUEMF checks every record, libemf2svg draws the picture as SVG.
target_link_libraries(test_export PRIVATE uemf emf2svg)
