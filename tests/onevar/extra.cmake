# The plot tests read the windows' metafiles back with the export folder's
# player.
morvanta_use(test_onevar export)
