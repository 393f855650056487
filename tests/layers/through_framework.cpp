// Built only by the layer_probe_through_framework test, which expects it
// not to compile: the program links the framework alone, and the framework
// uses the platform privately, so the platform's headers are out of reach.
#include "platform/dc.h"
