// The same drawings through the program's own renderer, once against Mesa
// (the Linux layer) and once against the browser's GL subset over WebGL:
// scripts/test --web compares the two sets pixel by pixel (compare_images.py).
//
// Each scene sets the scene state, runs drawScene and reads the back buffer
// (1024 x 768, bottom row first). Natively the images go to DIR as PPM
// files; in the browser to the page, which hands them to the driver.
//
//   gl_scenes DIR        (native)
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/gl_window.h"
#include "app/window_proc.h"
#include "physics/ball_system.h"
#include "render/frame.h"
#include "render/gl_setup.h"
#include "scene/arcball.h"
#include "scene/settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(void, handImage, (const char* name, const unsigned char* pixels, int width, int height), {
    Module.onImage(UTF8ToString(name), HEAPU8.slice(pixels, pixels + width * height * 4), width, height);
});

EM_JS(void, tellDone, (int status), { Module.onDone(status); });
#endif

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

KeyState keys;
WindowClassInfo classInfo;
GlWindow window;
std::string outputDir;

void output(const char* name) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glFinish();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#ifdef __EMSCRIPTEN__
    handImage(name, rgba.data(), kWidth, kHeight);
#else
    const std::string path = outputDir + "/" + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    // PPM runs top down; GL reads bottom up.
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) std::fwrite(&rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4], 1, 3, file);
    }
    std::fclose(file);
#endif
}

// A turn of the scene about the x axis, as the arcball would leave it.
void tilt(float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    std::memset(sceneTransform.m, 0, sizeof sceneTransform.m);
    sceneTransform.m[0] = 1.0f;
    sceneTransform.m[5] = std::cos(a);
    sceneTransform.m[6] = std::sin(a);
    sceneTransform.m[9] = -std::sin(a);
    sceneTransform.m[10] = std::cos(a);
    sceneTransform.m[15] = 1.0f;
}

Ball& ball() { return *ballSystem->balls[0]; }

void setWireframe(bool on) {
    sceneSettings.wireframe = on;
    glPolygonMode(GL_FRONT, on ? GL_LINE : GL_FILL);
    glPolygonMode(GL_BACK, on ? GL_LINE : GL_FILL);
}

int run() {
    classInfo.instance = nullptr;
    classInfo.className = "OpenGL";
    window = GlWindow{&keys, nullptr, nullptr, nullptr, &classInfo, "Orvanth GL scenes", kWidth, kHeight,
                      32, 0, 0, 0};
    if (!registerMainWindowClass(classInfo) || !openGlWindow(window) || !initScene(window, keys)) {
        std::fprintf(stderr, "gl_scenes: no GL window\n");
        return 1;
    }
    // The program's first frame: grid, ball at its start, the text display.
    drawScene();
    output("start");

    // A big lit ball over the tilted floor, and its velocity line.
    tilt(-55.0f);
    ball().position = Vector3{2.0f, 3.0f, 6.0f};
    ball().velocity = Vector3{6.0f, -2.0f, 5.0f};
    ball().radius = 6.0f;
    ball().lastContact = Vector3{4.0f, 1.0f, 6.0f};
    drawScene();
    output("ball");

    // The same in wireframe: the sphere's facets and the glyphs' edges.
    setWireframe(true);
    drawScene();
    output("wireframe");
    setWireframe(false);

    // The editor's highlight colours and a turned view of the text.
    sceneSettings.editing = true;
    sceneSettings.setupPosition = Vector3{-6.0f, 4.0f, 3.0f};
    sceneSettings.setupRadius = 3.5f;
    sceneSettings.editTarget = 0;
    tilt(-20.0f);
    drawScene();
    output("editor");

    // Points of the sizes the program draws, and an even one, at whole,
    // quarter and half pixel positions: each covers the pixels GL gives it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glColor3ub(0, 255, 0);
    const float sizes[] = {1.0f, 2.0f, 5.0f};
    const float steps[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (int s = 0; s < 3; ++s) {
        glPointSize(sizes[s]);
        glBegin(GL_POINTS);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const float x = 100.0f + 200.0f * s + 30.0f * i + steps[i];
                const float y = 200.0f + 30.0f * j + steps[j];
                glVertex3f(x / (kWidth / 2.0f) - 1.0f, y / (kHeight / 2.0f) - 1.0f, 0.0f);
            }
        }
        glEnd();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    output("points");

    shutdownScene();
    closeGlWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    (void)argc;
    (void)argv;
    const int status = run();
    tellDone(status);
    return status;
#else
    if (argc != 2) {
        std::fprintf(stderr, "usage: gl_scenes DIR\n");
        return 2;
    }
    outputDir = argv[1];
    return run();
#endif
}
