#pragma once
// The point, size and rectangle values live in core, so the file writers
// share them without the platform.
#include "core/ui_types.h"
