// Small helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "physics/vector.h"

// Exact comparison, component by component, with the failing component named.
inline void expectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_EQ(actual.x, expected.x) << "x";
    EXPECT_EQ(actual.y, expected.y) << "y";
    EXPECT_EQ(actual.z, expected.z) << "z";
}

inline void expectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// A value as the text display prints it.
inline std::string threeDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}
