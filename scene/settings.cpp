#include "scene/settings.h"

const Material kMaterials[6] = {
    {1.0f, 1.0f, "Gummi"},
    {2.7f, 0.4f, "Alu"},
    {11.4f, 0.2f, "Blei"},
    {21.4f, 0.1f, "Platin"},
    {0.2f, 0.7f, "Kork"},
    {0.5f, 0.6f, "Holz"},
};

namespace {

// The cube is taken in single precision, as the radius is stored, and only
// then scaled by the double constant.
constexpr float volumeOf(float radius) {
    return static_cast<float>(radius * radius * radius * kSphereVolumeFactor);
}

}  // namespace

float sphereVolume(float radius) {
    return volumeOf(radius);
}

float materialMass(float volume, std::int32_t materialIndex) {
    return volume * kMaterials[materialIndex].density * 1000.0f;
}

// Constant-initialised, so it holds its defaults before any other static
// initialiser could look at it.
SceneSettings sceneSettings = {
    Vector3{-20.0f, 0.0f, 1.1f},  // setupPosition
    Vector3{5.0f, 0.0f, 5.0f},    // setupVelocity
    0.1f,                         // setupRadius
    volumeOf(0.1f),               // setupVolume
    4.1887903f,                   // setupMass: rubber, 1 g/cm³
    0,                            // materialIndex
    false,                        // simulationRunning
    false,                        // editing
    false,                        // wireframe
    0,                            // editTarget
    0.0f,                         // elapsedSeconds
    1.0f,                         // slowMotionFactor
    -50.0f,                       // cameraDistance
};
