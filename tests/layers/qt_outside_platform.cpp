// Built only by the layer_probe_qt_outside_platform test, which expects it not to
// compile: the platform links Qt privately, so no user of it reaches Qt.
#include <QWidget>
