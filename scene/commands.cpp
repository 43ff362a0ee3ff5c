#include "scene/commands.h"

#include "app/requests.h"
#include "physics/ball_system.h"
#include "platform/gl.h"
#include "scene/settings.h"

GlWindow* currentWindow = nullptr;
KeyState* currentKeys = nullptr;

namespace {

// Virtual-key codes of the letter commands: the capital letters.
constexpr int kKeyA = 'A';
constexpr int kKeyG = 'G';
constexpr int kKeyR = 'R';

// The editor's steps are single-precision; the radius bounds are compared in double.
constexpr float kMoveStep = 0.1f;
constexpr float kRadiusStep = 0.01f;
constexpr double kMinimumRadius = 0.01;
constexpr double kMaximumRadius = 2.0;

constexpr std::int32_t kMaterialCount = 6;

// One latch per press command: set when the command acts, cleared by a frame
// that sees the key up, so each press acts once however long it is held.
struct Latches {
    std::uint8_t slower;
    std::uint8_t faster;
    std::uint8_t wireframe;
    std::uint8_t run;
    std::uint8_t target;
    std::uint8_t edit;
    std::uint8_t previousMaterial;
    std::uint8_t nextMaterial;
};

Latches latches = {};

bool isDown(const KeyState& keys, int code) {
    return keys.down[code] != 0;
}

// Runs `command` once per press: on the first frame that sees the key down.
template <typename Command>
void onPress(const KeyState& keys, int code, std::uint8_t& latch, Command command) {
    if (!isDown(keys, code)) {
        latch = 0;
        return;
    }
    if (latch == 0) {
        latch = 1;
        command();
    }
}

// The material keys act, and latch, only inside the editor; a key held
// outside it therefore acts as soon as the editor opens.
template <typename Command>
void onEditorPress(const KeyState& keys, int code, std::uint8_t& latch, Command command) {
    if (!isDown(keys, code)) {
        latch = 0;
        return;
    }
    if (sceneSettings.editing && latch == 0) {
        latch = 1;
        command();
    }
}

void recomputeVolumeAndMass() {
    sceneSettings.setupVolume = sphereVolume(sceneSettings.setupRadius);
    sceneSettings.setupMass = materialMass(sceneSettings.setupVolume, sceneSettings.materialIndex);
}

void selectMaterial(std::int32_t index) {
    sceneSettings.materialIndex = index;
    sceneSettings.setupMass = materialMass(sceneSettings.setupVolume, index);
}

}  // namespace

void applyApplicationKeys() {
    if (currentKeys == nullptr || currentWindow == nullptr) {
        return;
    }
    if (currentKeys->down[VK_ESCAPE] == 1) {
        requestQuit(*currentWindow);
    }
    if (currentKeys->down[VK_F1] == 1) {
        requestFullscreenToggle(*currentWindow);
    }
}

void applyKeyCommands() {
    if (currentKeys == nullptr) {
        return;
    }
    const KeyState& keys = *currentKeys;
    SceneSettings& s = sceneSettings;

    onPress(keys, VK_F5, latches.slower, [&] {
        if (s.slowMotionFactor > 1.0f) {
            s.slowMotionFactor *= 0.5f;
        }
    });
    onPress(keys, VK_F6, latches.faster, [&] {
        if (s.slowMotionFactor < 16.0f) {
            s.slowMotionFactor *= 2.0f;
        }
    });
    onPress(keys, VK_F3, latches.wireframe, [&] {
        s.wireframe = !s.wireframe;
        const GLenum mode = s.wireframe ? GL_LINE : GL_FILL;
        glPolygonMode(GL_FRONT, mode);
        glPolygonMode(GL_BACK, mode);
    });
    onPress(keys, kKeyG, latches.run, [&] { s.simulationRunning = !s.simulationRunning; });
    onPress(keys, kKeyA, latches.target, [&] { s.editTarget = (s.editTarget + 1) % 2; });
    onPress(keys, kKeyR, latches.edit, [&] {
        s.editing = !s.editing;
        s.simulationRunning = false;
    });

    if (s.editing) {
        Vector3& target = s.editTarget == 0 ? s.setupPosition : s.setupVelocity;
        if (isDown(keys, VK_LEFT)) {
            target.x -= kMoveStep;
        }
        if (isDown(keys, VK_RIGHT)) {
            target.x += kMoveStep;
        }
        if (isDown(keys, VK_DOWN)) {
            target.y -= kMoveStep;
        }
        if (isDown(keys, VK_UP)) {
            target.y += kMoveStep;
        }
        // The start position may go down only while it is not below the
        // radius, so it ends at most one step under the contact height.
        if (isDown(keys, VK_NEXT) && (s.editTarget != 0 || target.z >= s.setupRadius)) {
            target.z -= kMoveStep;
        }
        if (isDown(keys, VK_PRIOR)) {
            target.z += kMoveStep;
        }
        if (isDown(keys, VK_SUBTRACT)) {
            if (s.editTarget == 0 && s.setupRadius > kMinimumRadius) {
                s.setupRadius -= kRadiusStep;
            }
            recomputeVolumeAndMass();
        }
        if (isDown(keys, VK_ADD)) {
            if (s.editTarget == 0 && s.setupRadius < kMaximumRadius) {
                s.setupRadius += kRadiusStep;
            }
            recomputeVolumeAndMass();
        }
    }

    onEditorPress(keys, VK_DIVIDE, latches.previousMaterial, [&] {
        selectMaterial((s.materialIndex + kMaterialCount - 1) % kMaterialCount);
    });
    onEditorPress(keys, VK_MULTIPLY, latches.nextMaterial, [&] {
        selectMaterial((s.materialIndex + 1) % kMaterialCount);
    });
}

void placeBallAtStart() {
    if (ballSystem != nullptr && ballSystem->ballCount > 0 && ballSystem->balls != nullptr) {
        Ball& ball = *ballSystem->balls[0];
        ball.position = sceneSettings.setupPosition;
        ball.velocity = sceneSettings.setupVelocity;
        ball.radius = sceneSettings.setupRadius;
        ball.mass = sceneSettings.setupMass;
        ball.restitution = kMaterials[sceneSettings.materialIndex].restitution;
    }
}

void applyStartState() {
    if (!sceneSettings.editing) {
        return;
    }
    placeBallAtStart();
    sceneSettings.elapsedSeconds = 0.0f;
}
