#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/requests.h"
#include "physics/ball_system.h"
#include "platform/fake/fake_platform.h"
#include "platform/gl.h"
#include "scene/arcball.h"
#include "scene/commands.h"
#include "scene/settings.h"
#include "tests/unit/test_support.h"

// The polygon-mode calls of F3, recorded here instead of reaching a GL
// context: the executable's own definition takes the place of libGL's.
std::vector<std::pair<GLenum, GLenum>> polygonModeCalls;

extern "C" void GLAPIENTRY glPolygonMode(GLenum face, GLenum mode) {
    polygonModeCalls.emplace_back(face, mode);
}

namespace {

// sceneSettings is constant-initialised, so this copy sees the defaults.
const SceneSettings kDefaults = sceneSettings;

constexpr int kKeyA = 'A';
constexpr int kKeyG = 'G';
constexpr int kKeyR = 'R';

class KeyCommands : public ::testing::Test {
protected:
    void SetUp() override {
        window.hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x4242));
        window.keys = &keys;
        currentWindow = &window;
        currentKeys = &keys;
        savedBall = *ballSystem->balls[0];
        sceneSettings = kDefaults;
        // A frame with every key up clears every latch left by earlier tests.
        applyKeyCommands();
        fake::reset();
        polygonModeCalls.clear();
        keepRunning = 1;
    }
    void TearDown() override {
        sceneSettings = kDefaults;
        *ballSystem->balls[0] = savedBall;
        currentWindow = nullptr;
        currentKeys = nullptr;
    }

    // One frame with exactly these keys down, of frameDeltaMs milliseconds.
    void frame(std::initializer_list<int> down, std::uint32_t frameDeltaMs = 0) {
        keys = KeyState{};
        for (int code : down) {
            keys.down[code] = 1;
        }
        updateScene(frameDeltaMs);
    }
    void frames(int count, std::initializer_list<int> down) {
        for (int i = 0; i < count; ++i) {
            frame(down);
        }
    }
    void enterEditor() {
        frame({kKeyR});
        frame({});
        ASSERT_TRUE(sceneSettings.editing);
    }

    KeyState keys{};
    GlWindow window{};
    Ball savedBall;
};

TEST_F(KeyCommands, SlowMotionLatches) {
    frames(5, {VK_F6});
    EXPECT_EQ(sceneSettings.slowMotionFactor, 2.0f);
    for (float expected : {4.0f, 8.0f, 16.0f, 16.0f}) {
        frame({});
        frame({VK_F6});
        EXPECT_EQ(sceneSettings.slowMotionFactor, expected);
    }
    sceneSettings.slowMotionFactor = 1;
    frame({});
    // F5 at factor 1 changes nothing but still latches: holding it on does
    // not halve the factor that F6 then doubles.
    frame({VK_F5});
    EXPECT_EQ(sceneSettings.slowMotionFactor, 1.0f);
    frame({VK_F5, VK_F6});
    frame({VK_F5});
    EXPECT_EQ(sceneSettings.slowMotionFactor, 2.0f);
}

TEST_F(KeyCommands, SlowerAndFasterInOneFrame) {
    const std::vector<std::pair<float, float>> cases = {{1, 2}, {16, 16}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        sceneSettings.slowMotionFactor = c.first;
        frame({});
        frame({VK_F5, VK_F6});
        EXPECT_EQ(sceneSettings.slowMotionFactor, c.second);
    }
}

TEST_F(KeyCommands, RunAndEditInOneFrameEndsEditingPaused) {
    frame({kKeyG, kKeyR});
    EXPECT_TRUE(sceneSettings.editing);
    EXPECT_FALSE(sceneSettings.simulationRunning);
    frames(3, {kKeyG, kKeyR});
    EXPECT_TRUE(sceneSettings.editing);
}

TEST_F(KeyCommands, MovementActsInTheFrameThatEntersTheEditor) {
    frame({kKeyR, VK_LEFT});
    EXPECT_EQ(sceneSettings.setupPosition.x, -20.0f - 0.1f);

    // A switches the target before the arrow acts.
    frame({kKeyA, VK_UP});
    EXPECT_EQ(sceneSettings.editTarget, 1);
    EXPECT_EQ(sceneSettings.setupVelocity.y, 0.1f);
    EXPECT_EQ(sceneSettings.setupPosition.y, 0.0f);
}

TEST_F(KeyCommands, HeldDivideActsWhenTheEditorOpens) {
    frames(3, {VK_DIVIDE});
    EXPECT_EQ(sceneSettings.materialIndex, 0);
    frame({VK_DIVIDE, kKeyR});
    EXPECT_EQ(sceneSettings.materialIndex, 5);
    frames(3, {VK_DIVIDE});
    EXPECT_EQ(sceneSettings.materialIndex, 5);
}

TEST_F(KeyCommands, MaterialSteps) {
    enterEditor();
    frame({VK_DIVIDE, VK_MULTIPLY});
    EXPECT_EQ(sceneSettings.materialIndex, 0);
    EXPECT_EQ(sceneSettings.setupMass, kDefaults.setupMass);

    frame({});
    frame({VK_DIVIDE});
    EXPECT_STREQ(kMaterials[sceneSettings.materialIndex].name, "Holz");
    frame({});
    frame({VK_MULTIPLY});
    EXPECT_STREQ(kMaterials[sceneSettings.materialIndex].name, "Gummi");
    frame({});
    frame({VK_MULTIPLY});
    frame({});
    frame({VK_MULTIPLY});
    EXPECT_STREQ(kMaterials[sceneSettings.materialIndex].name, "Blei");
    EXPECT_EQ(threeDecimals(sceneSettings.setupMass), "47.752");
    EXPECT_EQ(sceneSettings.setupVolume, kDefaults.setupVolume);
}

TEST_F(KeyCommands, EditorKeysOutsideTheEditorChangeNothing) {
    frames(3, {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_NEXT, VK_PRIOR, VK_SUBTRACT, VK_ADD,
               VK_DIVIDE, VK_MULTIPLY});
    const SceneSettings& s = sceneSettings;
    expectVector(s.setupPosition, kDefaults.setupPosition);
    expectVector(s.setupVelocity, kDefaults.setupVelocity);
    EXPECT_EQ(s.setupRadius, kDefaults.setupRadius);
    EXPECT_EQ(s.setupVolume, kDefaults.setupVolume);
    EXPECT_EQ(s.setupMass, kDefaults.setupMass);
    EXPECT_EQ(s.materialIndex, kDefaults.materialIndex);
}

TEST_F(KeyCommands, PageDownStopsOneStepBelowTheRadius) {
    enterEditor();
    frames(9, {VK_NEXT});
    EXPECT_GT(sceneSettings.setupPosition.z, 0.1f);
    frame({VK_NEXT});
    const float lowest = sceneSettings.setupPosition.z;
    EXPECT_LT(lowest, 0.1f);
    EXPECT_GT(lowest, 0.099f);
    frames(5, {VK_NEXT});
    EXPECT_EQ(sceneSettings.setupPosition.z, lowest);

    // For the velocity there is no floor.
    frame({kKeyA});
    frames(30, {VK_NEXT});
    EXPECT_LT(sceneSettings.setupVelocity.z, 2.1f);
}

// Each movement key changes one component of the vector that A selects, by
// one float step of 0.1, and leaves the other vector alone: x and y lie in
// the floor, z points up.
struct MoveCase {
    const char* key;
    int code;
    int editTarget;
    Vector3 position;
    Vector3 velocity;
};

TEST_F(KeyCommands, EachMovementKeyMovesTheAxisItNames) {
    // From the start state (-20, 0, 1.1) and (5, 0, 5).
    const MoveCase cases[] = {
        {"left, position", VK_LEFT, 0, {-20.1f, 0, 1.1f}, {5, 0, 5}},
        {"right, position", VK_RIGHT, 0, {-19.9f, 0, 1.1f}, {5, 0, 5}},
        {"down, position", VK_DOWN, 0, {-20, -0.1f, 1.1f}, {5, 0, 5}},
        {"up, position", VK_UP, 0, {-20, 0.1f, 1.1f}, {5, 0, 5}},
        {"page down, position", VK_NEXT, 0, {-20, 0, 1.0f}, {5, 0, 5}},
        {"page up, position", VK_PRIOR, 0, {-20, 0, 1.2f}, {5, 0, 5}},
        {"left, velocity", VK_LEFT, 1, {-20, 0, 1.1f}, {4.9f, 0, 5}},
        {"right, velocity", VK_RIGHT, 1, {-20, 0, 1.1f}, {5.1f, 0, 5}},
        {"down, velocity", VK_DOWN, 1, {-20, 0, 1.1f}, {5, -0.1f, 5}},
        {"up, velocity", VK_UP, 1, {-20, 0, 1.1f}, {5, 0.1f, 5}},
        {"page down, velocity", VK_NEXT, 1, {-20, 0, 1.1f}, {5, 0, 4.9f}},
        {"page up, velocity", VK_PRIOR, 1, {-20, 0, 1.1f}, {5, 0, 5.1f}},
    };
    enterEditor();
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.key);
        sceneSettings.setupPosition = {-20, 0, 1.1f};
        sceneSettings.setupVelocity = {5, 0, 5};
        sceneSettings.editTarget = c.editTarget;
        frame({c.code});
        expectVector(sceneSettings.setupPosition, c.position);
        expectVector(sceneSettings.setupVelocity, c.velocity);
        frame({});
    }
}

// Page Down lowers the start position only from a height not below the
// radius: at exactly the radius it still steps, one float under it it stops.
// The velocity has no such floor.
struct FloorBoundCase {
    const char* label;
    int editTarget;
    float z;
    float expectedZ;
};

TEST_F(KeyCommands, PageDownBoundHoldsAtExactlyTheRadius) {
    const float radius = 0.5f;
    const float justBelow = 0x1.fffffep-2f;  // the float under 0.5
    const FloorBoundCase cases[] = {
        {"above the radius", 0, 0.75f, 0.65f},
        {"at the radius", 0, 0.5f, 0.4f},
        {"one float below", 0, justBelow, justBelow},
        {"far below", 0, 0.25f, 0.25f},
        {"velocity below the radius", 1, 0.25f, 0.15f},
    };
    enterEditor();
    for (const FloorBoundCase& c : cases) {
        SCOPED_TRACE(c.label);
        sceneSettings.setupRadius = radius;
        sceneSettings.editTarget = c.editTarget;
        Vector3& target = c.editTarget == 0 ? sceneSettings.setupPosition : sceneSettings.setupVelocity;
        target.z = c.z;
        frame({VK_NEXT});
        EXPECT_EQ(target.z, c.expectedZ);
    }
}

TEST_F(KeyCommands, RadiusBounds) {
    enterEditor();
    frames(9, {VK_SUBTRACT});
    EXPECT_GT(sceneSettings.setupRadius, 0.01);
    EXPECT_LT(sceneSettings.setupRadius, 0.0101);
    frame({VK_SUBTRACT});
    const float smallest = sceneSettings.setupRadius;
    EXPECT_GT(smallest, 1e-8f);
    EXPECT_LT(smallest, 2e-8f);
    // Ten float steps of 0.01 from 0.1 leave 2^-26; its float cube, scaled,
    // and the rubber mass of that.
    EXPECT_EQ(smallest, 0x1p-26f);
    frames(3, {VK_SUBTRACT});
    EXPECT_EQ(sceneSettings.setupRadius, smallest);
    EXPECT_EQ(sceneSettings.setupVolume, 0x1.0c1524p-76f);  // 1.3859545e-23
    EXPECT_EQ(sceneSettings.setupMass, 0x1.05cca6p-66f);    // 1.3859545e-20

    sceneSettings.setupRadius = 0.1f;
    int growingFrames = 0;
    for (float before = -1; before != sceneSettings.setupRadius && growingFrames < 1000; ++growingFrames) {
        before = sceneSettings.setupRadius;
        frame({VK_ADD});
    }
    EXPECT_EQ(growingFrames - 1, 191);
    EXPECT_NEAR(sceneSettings.setupRadius, 2.01f, 1e-4f);
    EXPECT_EQ(sceneSettings.setupRadius, 0x1.0147a2p+1f);  // 2.0099986
    EXPECT_EQ(sceneSettings.setupVolume, 0x1.101f96p+5f);  // 34.015423
}

// The radius keys recompute the mass with the selected material, as a float
// product: at 0.11 m lead and cork differ from the product in double.
struct RadiusMassCase {
    const char* label;
    int materialKey;
    int materialPresses;
    int radiusKey;
    float radius;
    float volume;
    float mass;
};

TEST_F(KeyCommands, RadiusKeysRecomputeTheMassOfTheSelectedMaterial) {
    const RadiusMassCase cases[] = {
        {"lead, plus", VK_MULTIPLY, 2, VK_ADD, 0.11f, 0x1.6d61acp-8f, 0x1.fc7728p+5f},      // 63.558182
        {"cork, plus", VK_DIVIDE, 2, VK_ADD, 0.11f, 0x1.6d61acp-8f, 0x1.1d745p+0f},         // 1.115056
        {"lead, minus", VK_MULTIPLY, 2, VK_SUBTRACT, 0.09f, 0x1.903ec2p-9f, 0x1.167daap+5f},  // 34.811359
    };
    for (const RadiusMassCase& c : cases) {
        SCOPED_TRACE(c.label);
        sceneSettings = kDefaults;
        enterEditor();
        for (int i = 0; i < c.materialPresses; ++i) {
            frame({c.materialKey});
            frame({});
        }
        frame({c.radiusKey});
        frame({});
        EXPECT_EQ(sceneSettings.setupRadius, c.radius);
        EXPECT_EQ(sceneSettings.setupVolume, c.volume);
        EXPECT_EQ(sceneSettings.setupMass, c.mass);
    }
}

// The radius steps only while strictly inside its bounds: at 2 itself plus
// is refused, one float under 2 it still steps; at the float 0.01, which is
// below the bound 0.01, minus is refused, at 0.02 it still steps.
struct RadiusBoundCase {
    const char* label;
    int key;
    float radius;
    float expected;
};

TEST_F(KeyCommands, RadiusBoundsHoldAtExactlyTheBound) {
    const RadiusBoundCase cases[] = {
        {"plus at 2", VK_ADD, 2.0f, 2.0f},
        {"plus one float under 2", VK_ADD, 0x1.fffffep+0f, 0x1.0147aep+1f},  // 2.0099999
        {"minus at 0.01", VK_SUBTRACT, 0.01f, 0.01f},
        {"minus at 0.02", VK_SUBTRACT, 0.02f, 0.01f},
    };
    enterEditor();
    for (const RadiusBoundCase& c : cases) {
        SCOPED_TRACE(c.label);
        sceneSettings.setupRadius = c.radius;
        frame({c.key});
        EXPECT_EQ(sceneSettings.setupRadius, c.expected);
    }
}

TEST_F(KeyCommands, RadiusKeysLeaveTheVelocityTargetAlone) {
    enterEditor();
    frame({kKeyA});
    frames(4, {VK_SUBTRACT});
    frames(4, {VK_ADD});
    EXPECT_EQ(sceneSettings.setupRadius, kDefaults.setupRadius);
    EXPECT_EQ(sceneSettings.setupVolume, kDefaults.setupVolume);
    EXPECT_EQ(sceneSettings.setupMass, kDefaults.setupMass);
}

TEST_F(KeyCommands, WireframeSetsBothPolygonFaces) {
    frames(3, {VK_F3});
    EXPECT_TRUE(sceneSettings.wireframe);
    frame({});
    frame({VK_F3});
    EXPECT_FALSE(sceneSettings.wireframe);
    const std::vector<std::pair<GLenum, GLenum>> expected = {
        {GL_FRONT, GL_LINE}, {GL_BACK, GL_LINE}, {GL_FRONT, GL_FILL}, {GL_BACK, GL_FILL}};
    EXPECT_EQ(polygonModeCalls, expected);
}

TEST_F(KeyCommands, RunningEditorStillShowsTheStartState) {
    enterEditor();
    frame({kKeyG});
    EXPECT_TRUE(sceneSettings.simulationRunning);
    updateScene(500);
    EXPECT_GT(sceneSettings.elapsedSeconds, 0.0f);
    applyStartState();
    EXPECT_EQ(sceneSettings.elapsedSeconds, 0.0f);
    const Ball& ball = *ballSystem->balls[0];
    expectVector(ball.position, kDefaults.setupPosition);
    expectVector(ball.velocity, kDefaults.setupVelocity);
    EXPECT_EQ(ball.radius, kDefaults.setupRadius);
    EXPECT_EQ(ball.mass, kDefaults.setupMass);
    EXPECT_EQ(ball.restitution, 1.0f);

    frame({});
    frame({kKeyR});
    EXPECT_FALSE(sceneSettings.editing);
    EXPECT_FALSE(sceneSettings.simulationRunning);
}

TEST_F(KeyCommands, StartStateCarriesTheMaterial) {
    enterEditor();
    frame({VK_MULTIPLY, VK_ADD});
    applyStartState();
    const Ball& ball = *ballSystem->balls[0];
    EXPECT_EQ(ball.restitution, 0.4f);
    EXPECT_EQ(ball.radius, 0.11f);
    EXPECT_EQ(ball.mass, sceneSettings.setupMass);
    // 0.11³ × 4.1887903 = 0.0055752, times 2.7 × 1000 for aluminium.
    EXPECT_EQ(sceneSettings.setupVolume, 0x1.6d61acp-8f);
    EXPECT_EQ(sceneSettings.setupMass, 0x1.e1b444p+3f);  // 15.053255

    // Outside the editor the ball is its own.
    frame({kKeyR});
    ballSystem->balls[0]->position = {1, 2, 3};
    applyStartState();
    expectVector(ballSystem->balls[0]->position, {1, 2, 3});
}

// The keys act before the clock: G starts the simulation in time for its own
// frame's 16 ms, and R stops it before they count.
TEST_F(KeyCommands, RunAndEditKeysActBeforeTheFramesTime) {
    const Vector3 start = ballSystem->balls[0]->position;
    frame({kKeyG}, 16);
    EXPECT_TRUE(sceneSettings.simulationRunning);
    EXPECT_EQ(sceneSettings.elapsedSeconds, 0.016f);
    EXPECT_NE(ballSystem->balls[0]->position.x, start.x);

    frame({}, 16);
    EXPECT_EQ(sceneSettings.elapsedSeconds, 0.016f + 0.016f);
    const Vector3 before = ballSystem->balls[0]->position;
    frame({kKeyR}, 16);
    EXPECT_FALSE(sceneSettings.simulationRunning);
    EXPECT_EQ(sceneSettings.elapsedSeconds, 0.016f + 0.016f);
    expectVector(ballSystem->balls[0]->position, before);
}

TEST_F(KeyCommands, HeldATogglesTheTargetOnce) {
    frames(4, {kKeyA});
    EXPECT_EQ(sceneSettings.editTarget, 1);
    frame({});
    frames(3, {kKeyA});
    EXPECT_EQ(sceneSettings.editTarget, 0);
}

TEST_F(KeyCommands, StartStateLeavesForceAndContactAlone) {
    enterEditor();
    Ball& ball = *ballSystem->balls[0];
    ball.force = {1, -2, 3};
    ball.lastContact = {4, 5, 0.1f};
    applyStartState();
    expectVector(ball.position, kDefaults.setupPosition);
    expectVector(ball.force, {1, -2, 3});
    expectVector(ball.lastContact, {4, 5, 0.1f});
}

// Numpad plus steps the float radius and recomputes the volume from the
// float cube; at 0.15 (five steps) a double cube would differ.
TEST_F(KeyCommands, RadiusPlusRecomputesTheVolumeFromTheFloatCube) {
    enterEditor();
    float radius = 0.1f;
    for (int k = 0; k < 5; ++k) {
        radius += 0.01f;
    }
    const float cube = radius * radius * radius;
    const float volume = static_cast<float>(cube * 4.1887903);
    const double r = radius;
    ASSERT_NE(volume, static_cast<float>(r * r * r * 4.1887903));
    frames(5, {VK_ADD});
    EXPECT_EQ(sceneSettings.setupRadius, radius);
    EXPECT_EQ(sceneSettings.setupVolume, volume);
    EXPECT_EQ(sceneSettings.setupMass, volume * 1.0f * 1000.0f);
}

TEST_F(KeyCommands, EscapeAndF1PostTheirRequests) {
    const std::intptr_t hwnd = reinterpret_cast<std::intptr_t>(window.hwnd);
    frame({VK_ESCAPE, VK_F1});
    std::vector<fake::Call> posted = fake::callsNamed("PostMessageA");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].args, (std::vector<std::intptr_t>{hwnd, WM_QUIT, 0, 0}));
    EXPECT_EQ(posted[1].args, (std::vector<std::intptr_t>{hwnd, 1025, 0, 0}));
    EXPECT_EQ(keepRunning, 0);

    // Level-triggered: a held F1 asks again in every frame.
    fake::reset();
    keepRunning = 1;
    frames(3, {VK_F1});
    posted = fake::callsNamed("PostMessageA");
    ASSERT_EQ(posted.size(), 3u);
    for (const fake::Call& call : posted) {
        EXPECT_EQ(call.args[1], kMsgToggleFullscreen);
    }
    EXPECT_EQ(keepRunning, 1);
}

TEST_F(KeyCommands, NoWindowYetMeansNoKeysButTheClockRuns) {
    currentWindow = nullptr;
    currentKeys = nullptr;
    sceneSettings.simulationRunning = true;
    updateScene(16);
    EXPECT_EQ(sceneSettings.elapsedSeconds, 0.016f);
    EXPECT_TRUE(fake::calls().empty());

    // Keys but no window: the scene commands act, the requests wait.
    currentKeys = &keys;
    keys = KeyState{};
    keys.down[VK_ESCAPE] = 1;
    keys.down[VK_F6] = 1;
    updateScene(0);
    EXPECT_EQ(sceneSettings.slowMotionFactor, 2.0f);
    EXPECT_TRUE(fake::calls().empty());
}

}  // namespace
