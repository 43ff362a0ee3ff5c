#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scene/settings.h"
#include "tests/unit/test_support.h"

namespace {

TEST(SceneSettings, StartsWithTheDefaults) {
    const SceneSettings& s = sceneSettings;
    expectVector(s.setupPosition, {-20, 0, 1.1f});
    expectVector(s.setupVelocity, {5, 0, 5});
    EXPECT_EQ(s.setupRadius, 0.1f);
    EXPECT_EQ(s.setupVolume, 0x1.12843ep-8f);  // 0.1³ × 4.1887903 = 0.0041887905
    EXPECT_EQ(s.setupMass, 4.1887903f);
    EXPECT_EQ(s.materialIndex, 0);
    EXPECT_FALSE(s.simulationRunning);
    EXPECT_FALSE(s.editing);
    EXPECT_FALSE(s.wireframe);
    EXPECT_EQ(s.editTarget, 0);
    EXPECT_EQ(s.elapsedSeconds, 0.0f);
    EXPECT_EQ(s.slowMotionFactor, 1.0f);
    EXPECT_EQ(s.cameraDistance, -50.0f);
    // The formulas give the stored defaults back: the two agree from the start.
    EXPECT_EQ(sphereVolume(0.1f), 0x1.12843ep-8f);
    EXPECT_EQ(materialMass(0x1.12843ep-8f, 0), 4.1887903f);
}

struct MaterialRow {
    const char* name;
    float density;
    float restitution;
    const char* massAtDefaultRadius;
};

TEST(Materials, TableAndMassesAtTheDefaultRadius) {
    const std::vector<MaterialRow> rows = {
        {"Gummi", 1.0f, 1.0f, "4.189"},  {"Alu", 2.7f, 0.4f, "11.310"},
        {"Blei", 11.4f, 0.2f, "47.752"}, {"Platin", 21.4f, 0.1f, "89.640"},
        {"Kork", 0.2f, 0.7f, "0.838"},   {"Holz", 0.5f, 0.6f, "2.094"},
    };
    const float volume = 0x1.12843ep-8f;  // at the default radius 0.1
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const Material& m = kMaterials[i];
        EXPECT_STREQ(m.name, rows[i].name);
        EXPECT_EQ(m.density, rows[i].density);
        EXPECT_EQ(m.restitution, rows[i].restitution);
        EXPECT_EQ(threeDecimals(materialMass(volume, static_cast<std::int32_t>(i))),
                  rows[i].massAtDefaultRadius);
    }
    // The longest name still leaves room for its terminator.
    EXPECT_EQ(sizeof kMaterials[0].name, 8u);
    EXPECT_EQ(std::strlen(kMaterials[3].name) + 1, 7u);
}

TEST(Materials, VolumeCubesTheFloatRadius) {
    struct VolumeCase {
        float radius;
        float volume;
    };
    const VolumeCase cases[] = {
        {0.5f, 0x1.0c1524p-1f},  // 0.125 × 4.1887903 = 0.52359879
        {2.0f, 0x1.0c1524p+5f},  // 8 × 4.1887903 = 33.510323
        {0.0f, 0.0f},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(sphereVolume(c.radius), c.volume);
    }
}

// The radii the editor reaches from 0.1 in float steps of 0.01 at which the
// float cube, scaled by the double constant, differs from a cube in double:
// each expected volume is one float away from the double cube's.
TEST(Materials, VolumeAtTheEditorsRadiiCubesInFloat) {
    struct VolumeCase {
        int steps;
        float volume;
    };
    const VolumeCase cases[] = {
        {5, 0x1.cf3f2ap-7f},   // radius 0.15000001, 0.014137168
        {7, 0x1.512cd0p-6f},   // radius 0.17000002, 0.020579532
        {12, 0x1.6d61bcp-5f},  // radius 0.22000004, 0.044602267
        {16, 0x1.2d8e80p-4f},  // radius 0.26000005, 0.073622227
        {20, 0x1.cf3f2ap-4f},  // radius 0.30000001, 0.113097347
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.steps);
        float radius = 0.1f;
        for (int k = 0; k < c.steps; ++k) radius += 0.01f;
        EXPECT_EQ(sphereVolume(radius), c.volume);
    }
}

}  // namespace
