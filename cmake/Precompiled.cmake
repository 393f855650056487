# Precompiled headers. Most of a file's compilation was reading the standard
# library's headers again (and gtest's in the tests, the toolkit's in the
# platform): each kind of target now reads them once into a precompiled
# header that its files start from. A header made for one target serves every
# target compiled with the same flags (REUSE_FROM); the compilers refuse one
# made at another optimisation level or with another -fPIC, so the donors
# below match their users' flags. Only standard and test-library headers are
# shared: the toolkit's headers go only into the headers of targets that
# link Qt themselves (platform, the benchmarks, the Qt test programs), so a
# Qt-free folder never sees them, and a folder's own headers stay out, so a
# folder still sees only the folders it lists.

set(MORVANTA_PCH_STD
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
  <limits> <map> <memory> <new> <optional> <span> <string> <string_view> <utility> <vector>)
set(MORVANTA_PCH_TEST ${MORVANTA_PCH_STD}
  <filesystem> <fstream> <sstream> <gtest/gtest.h> <gmock/gmock.h>)
set(MORVANTA_PCH_QT
  <QApplication> <QWidget> <QPointer> <QKeyEvent> <QWindow> <QTimer> <QPainter> <QFontMetrics>
  <QDialog> <QMessageBox> <QLineEdit> <QComboBox> <QPushButton> <QLabel>)

# A target that only makes a precompiled header for others to reuse.
# morvanta_pch_donor(<name> HEADERS <headers> [LINK <libs>] [OPTIONS <flags>])
function(morvanta_pch_donor donor)
  cmake_parse_arguments(P "" "" "HEADERS;LINK;OPTIONS" ${ARGN})
  set(anchor ${PROJECT_BINARY_DIR}/pch/${donor}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Makes the precompiled header ${donor}'s users share.\n")
  add_library(${donor} OBJECT ${anchor})
  target_precompile_headers(${donor} PRIVATE ${P_HEADERS})
  target_link_libraries(${donor} PRIVATE ${P_LINK})
  target_compile_options(${donor} PRIVATE ${P_OPTIONS})
endfunction()

# The libraries of the Qt-free folders.
morvanta_pch_donor(morvanta_pch_lib HEADERS ${MORVANTA_PCH_STD})
