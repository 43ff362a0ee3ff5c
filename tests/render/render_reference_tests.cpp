// Whole frames of the program against reference images made from a frame
// checked by eye: every pixel of the back buffer, before the swap, in a set
// of scene states reached through the program's own records and commands.
//
// The references live in tests/render/reference/ with made-with.txt, the
// renderer and GL version that drew them; scripts/make-reference-frames
// remakes them (ORVANTH_MAKE_REFERENCES=DIR: this program writes every frame
// and made-with.txt into DIR and compares nothing). A frame that differs is
// written with a map of its differing pixels into ORVANTH_FRAME_DIR.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "physics/ball_system.h"
#include "render/text.h"
#include "scene/arcball.h"
#include "scene/clock.h"
#include "scene/commands.h"
#include "scene/settings.h"
#include "tests/render/png_file.h"
#include "tests/render/render_window_suite.h"

namespace {

using render_test::Image;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

const char* glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s != nullptr ? reinterpret_cast<const char*>(s) : "(none)";
}

// What drew the frames: llvmpipe's rasterisation and its lighting code can
// change with Mesa and with LLVM, which the renderer string names.
std::string madeWith() {
    return std::string("GL_RENDERER=") + glString(GL_RENDERER) + "\nGL_VERSION=" +
           glString(GL_VERSION) + "\n";
}

// made-with.txt without its comment lines.
std::string storedMadeWith(const std::string& directory) {
    std::ifstream in(directory + "/made-with.txt");
    std::string line, kept;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') kept += line + "\n";
    }
    return kept;
}

// --- the scene states ---------------------------------------------------

// Presses a key for one command step and lets it go again, as a frame that
// sees the key down and the next that sees it up.
void press(int key) {
    currentKeys->down[key] = 1;
    applyKeyCommands();
    currentKeys->down[key] = 0;
    applyKeyCommands();
}

// Frames of 25 ms, as a 40 Hz display gives them, until `frames` have run.
void run(int frames) {
    for (int i = 0; i < frames; ++i) advanceSimulation(25);
}

// The editor's start state, with the volume and mass that follow the radius.
void setStartState(Vector3 position, Vector3 velocity, float radius) {
    sceneSettings.setupPosition = position;
    sceneSettings.setupVelocity = velocity;
    sceneSettings.setupRadius = radius;
    sceneSettings.setupVolume = sphereVolume(radius);
    sceneSettings.setupMass = materialMass(sceneSettings.setupVolume, sceneSettings.materialIndex);
}

Ball& theBall() { return *ballSystem->balls[0]; }

void placeBall(Vector3 position, Vector3 velocity, float radius) {
    theBall().position = position;
    theBall().velocity = velocity;
    theBall().radius = radius;
}

void editing(std::int32_t target) {
    press('R');
    if (sceneSettings.editTarget != target) press('A');
    setStartState({-6.5f, 4.5f, 3.0f}, {6.0f, -3.0f, 4.0f}, 1.5f);
}

// A drag of the left button across the window, as the window procedure
// records it and the frame's arcball step takes it.
void drag(Point2f from, Point2f to) {
    mouseState.mousePoint = from;
    mouseState.leftButtonDown = 1;
    updateArcball();
    mouseState.mousePoint = to;
    updateArcball();
    mouseState.leftButtonDown = 0;
    updateArcball();
}

// Material `index` chosen in the editor for a ball dropped from 6 m, then
// 2 s of flight: the name and mass in the text, the bounce its own.
template <int index>
void material() {
    press('R');
    for (int i = 0; i < index; ++i) press(VK_MULTIPLY);
    setStartState({-12.0f, -2.0f, 6.0f}, {4.0f, 2.0f, 0.0f}, 1.0f);
    applyStartState();  // what each frame of the editor does
    press('R');
    press('G');
    run(80);
}

struct FrameState {
    const char* name;
    void (*enter)();
};

void PrintTo(const FrameState& state, std::ostream* out) { *out << state.name; }

const FrameState kStates[] = {
    // The first frame after the start: the editor's default start state.
    {"start", [] {}},
    // 1.5 s after G: past the first bounce, rising, with no contact ahead.
    {"flying", [] {
         press('G');
         run(60);
     }},
    {"editor_position", [] { editing(0); }},
    {"editor_velocity", [] { editing(1); }},
    {"wireframe", [] {
         placeBall({3.0f, -4.0f, 2.0f}, {4.0f, 2.0f, 0.0f}, 2.0f);
         press(VK_F3);
     }},
    // The floor tilted away and turned by a drag up and to the right.
    {"turned", [] {
         placeBall({2.0f, 2.0f, 1.5f}, {3.0f, 0.0f, 3.0f}, 1.5f);
         drag({512.0f, 384.0f}, {600.0f, 250.0f});
     }},
    {"material_0_gummi", material<0>},
    {"material_1_alu", material<1>},
    {"material_2_blei", material<2>},
    {"material_3_platin", material<3>},
    {"material_4_kork", material<4>},
    {"material_5_holz", material<5>},
};

// --- the comparison -----------------------------------------------------

struct Difference {
    int pixels = 0;
    int firstX = -1, firstY = -1;  // rows counted from the top, as the file shows them
    int left = 0, top = 0, right = 0, bottom = 0;
};

Difference compare(const Image& expected, const Image& actual, Image& map) {
    Difference d;
    map = actual;
    // In the file's order, top row first.
    for (int y = actual.height - 1; y >= 0; --y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::uint8_t* e = expected.at(x, y);
            std::uint8_t* m = &map.rgb[(static_cast<std::size_t>(y) * map.width + x) * 3];
            const bool same = e[0] == m[0] && e[1] == m[1] && e[2] == m[2];
            if (same) {
                // The frame dimmed, the differences over it in magenta.
                for (int c = 0; c < 3; ++c) m[c] = static_cast<std::uint8_t>(m[c] / 4);
                continue;
            }
            m[0] = 255;
            m[1] = 0;
            m[2] = 255;
            const int row = actual.height - 1 - y;
            if (d.pixels++ == 0) {
                d.firstX = x;
                d.firstY = row;
                d.left = d.right = x;
                d.top = d.bottom = row;
            }
            if (x < d.left) d.left = x;
            if (x > d.right) d.right = x;
            if (row < d.top) d.top = row;
            if (row > d.bottom) d.bottom = row;
        }
    }
    return d;
}

class ReferenceFrameTest : public render_test::WindowSuite,
                           public ::testing::WithParamInterface<FrameState> {
protected:
    static void SetUpTestSuite() {
        WindowSuite::SetUpTestSuite();
        if (testWindow == nullptr || !testWindow->open) return;
        // Before any state: the records as the program starts with them.
        startSettings = sceneSettings;
        startBall = *ballSystem->balls[0];
        const std::string dir = environment("ORVANTH_REFERENCE_DIR");
        if (!dir.empty()) {
            std::printf("References made with:\n%sThis run:\n%s", storedMadeWith(dir).c_str(),
                        madeWith().c_str());
        }
    }

    void SetUp() override {
        ASSERT_NE(testWindow, nullptr);
        ASSERT_TRUE(testWindow->open);
        ASSERT_NE(currentKeys, nullptr);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        ASSERT_EQ(viewport[2], 1024);
        ASSERT_EQ(viewport[3], 768);
        // A window that the screen cut shorter than the viewport (as Windows
        // limits one asked larger than the screen) loses the frame's top rows:
        // they read back black. A cleared buffer shows whether all of it is there.
        float clearColour[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const Image cleared = render_test::readBackBuffer();
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        int outside = 0;
        for (int y = 0; y < cleared.height; ++y)
            for (int x = 0; x < cleared.width; ++x) outside += cleared.at(x, y)[2] != 255;
        ASSERT_EQ(outside, 0) << "the window's client area is smaller than the viewport";
    }

    // Back to the start: the records, the rotation and the polygon mode.
    void TearDown() override {
        sceneSettings = startSettings;
        *ballSystem->balls[0] = startBall;
        const Matrix3 identity3 = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        lastRotation = identity3;
        thisRotation = identity3;
        sceneTransform = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        mouseState = MouseState{};
        glPolygonMode(GL_FRONT, GL_FILL);
        glPolygonMode(GL_BACK, GL_FILL);
    }

    static inline SceneSettings startSettings{};
    static inline Ball startBall{};
};

TEST_P(ReferenceFrameTest, FrameMatchesItsReferencePixelForPixel) {
    const FrameState& state = GetParam();
    state.enter();
    drawScene();
    const Image frame = render_test::readBackBuffer();
    std::string error;

    const std::string make = environment("ORVANTH_MAKE_REFERENCES");
    if (!make.empty()) {
        ASSERT_TRUE(render_test::writePng(make + "/" + state.name + ".png", frame, error)) << error;
        std::ofstream(make + "/made-with.txt") << madeWith();
        return;
    }

    const std::string dir = environment("ORVANTH_REFERENCE_DIR");
    ASSERT_FALSE(dir.empty()) << "ORVANTH_REFERENCE_DIR names no folder of references";
    Image reference;
    ASSERT_TRUE(render_test::readPng(dir + "/" + state.name + ".png", reference, error))
        << error << "\nmake the references with scripts/make-reference-frames";
    ASSERT_EQ(reference.width, frame.width);
    ASSERT_EQ(reference.height, frame.height);

    Image map;
    const Difference d = compare(reference, frame, map);
    const std::string out = environment("ORVANTH_FRAME_DIR");
    const std::string drawn = out + "/" + state.name + ".png";
    const std::string differences = out + "/" + state.name + ".diff.png";
    if (d.pixels == 0) {
        // What an earlier failure left would mislead.
        if (!out.empty()) {
            std::remove(drawn.c_str());
            std::remove(differences.c_str());
        }
        return;
    }

    std::ostringstream message;
    message << d.pixels << " pixels differ from " << dir << "/" << state.name << ".png, the first at ("
            << d.firstX << ", " << d.firstY << ") from the top left, all within x " << d.left << ".."
            << d.right << ", y " << d.top << ".." << d.bottom << ".";
    if (!out.empty()) {
        if (render_test::writePng(drawn, frame, error) &&
            render_test::writePng(differences, map, error)) {
            message << "\nThis frame: " << drawn << "\nIts differences in magenta: " << differences;
        } else {
            message << "\n" << error;
        }
    }
    const std::string stored = storedMadeWith(dir);
    if (stored != madeWith()) {
        message << "\nThe references were made with another renderer:\n"
                << stored << "this run has:\n"
                << madeWith()
                << "llvmpipe's rasterisation can change between Mesa (and LLVM) versions. If this "
                   "frame is right, remake the references with scripts/make-reference-frames.";
    }
    ADD_FAILURE() << message.str();
}

INSTANTIATE_TEST_SUITE_P(States, ReferenceFrameTest, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<FrameState>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
