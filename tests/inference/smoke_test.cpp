/*
 * Checks that a Z test on default-constructed fields is refused with code 114.
 */
#include <gtest/gtest.h>
#include "inference/tests.h"
TEST(Smoke, Builds) { EXPECT_EQ(ZTestMean({}, TailMode::Left).code, 114); }
