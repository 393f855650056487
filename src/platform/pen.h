#pragma once
#include "core/ui_pen.h"
