#pragma once
#include "core/ui_color.h"
