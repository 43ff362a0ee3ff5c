// The user-controlled scene state and the table of the six materials.
#pragma once

#include <cstdint>

#include "physics/vector.h"

struct Material {
    float density;      // g/cm³
    float restitution;  // bounciness the ball takes over
    char name[8];       // German name shown in the text display
};

extern const Material kMaterials[6];

// 4π/3 in single precision, held as a double.
constexpr double kSphereVolumeFactor = 4.1887903;

struct SceneSettings {
    Vector3 setupPosition;        // editor's start position (m)
    Vector3 setupVelocity;        // editor's start velocity (m/s)
    float setupRadius;            // m
    float setupVolume;            // m³, follows setupRadius
    float setupMass;              // kg, follows setupVolume and materialIndex
    std::int32_t materialIndex;   // row of kMaterials, 0 to 5
    bool simulationRunning;       // the clock advances the ball
    bool editing;                 // the ball editor is active
    bool wireframe;               // polygons drawn as outlines
    std::int32_t editTarget;      // 0: setupPosition, 1: setupVelocity
    float elapsedSeconds;         // simulated time
    float slowMotionFactor;       // 1, 2, 4, 8 or 16
    float cameraDistance;         // view-axis translation before the scene
};

// The one instance, with the defaults the program starts from.
extern SceneSettings sceneSettings;

// r × r × r × kSphereVolumeFactor, stored as a float.
float sphereVolume(float radius);

// volume × density of the material × 1000 (g/cm³ to kg/m³).
float materialMass(float volume, std::int32_t materialIndex);
