#include "scene/clock.h"

#include "physics/ball_system.h"
#include "scene/settings.h"

void advanceSimulation(std::uint32_t frameDeltaMs) {
    if (!sceneSettings.simulationRunning) {
        return;
    }
    // The millisecond factor is a float constant; the scaling itself runs in double.
    const float dt = static_cast<float>(static_cast<double>(frameDeltaMs) * static_cast<double>(0.001f) /
                                        static_cast<double>(sceneSettings.slowMotionFactor));
    sceneSettings.elapsedSeconds += dt;

    // One more sub-step than whole tenths keeps every sub-step below 0.1 s,
    // however long the frame was.
    const std::int32_t count = 1 + static_cast<std::int32_t>(10.0 * static_cast<double>(dt));
    const float subStep = dt / static_cast<float>(count);
    if (ballSystem == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        ballSystem->step(subStep);
    }
}
