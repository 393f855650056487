// libemf2svg's header has no include guard of its own; the test files of a
// program are compiled together in batches, so they reach it through here.
#pragma once
#include <emf2svg.h>
