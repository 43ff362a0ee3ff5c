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

// The GL calls a caller may make that the program's own frames use in one
// way only, or not at all: each kind of primitive filled and in line mode
// for both faces, a positional light with every attenuation set under a
// moved model-view, colour material for ambient and for diffuse and the
// material it leaves behind, a turned lit patch, display lists whose names
// are handed out again, that leave colours current, and the list base kept
// over glPushAttrib. Mesa's picture is GL's; every part must match it.
void vertex(float x, float y, GLubyte r, GLubyte g, GLubyte b) {
    glColor3ub(r, g, b);
    glVertex2f(x, y);
}

// Each primitive in a cell of its own, from the cell's lower left corner.
void primitives(float y) {
    glBegin(GL_TRIANGLE_FAN);
    vertex(1.5f, y + 0.2f, 255, 255, 255);
    for (int i = 0; i < 5; ++i) {
        const float a = 0.5f * static_cast<float>(i);
        vertex(1.5f + 1.2f * std::cos(a), y + 0.2f + 1.8f * std::sin(a), 255, 60 * i, 0);
    }
    glEnd();
    // Coloured along the strip only: GL may split a quad either way.
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < 4; ++i) {
        const float x = 3.5f + 0.8f * static_cast<float>(i);
        vertex(x, y + 0.3f * static_cast<float>(i % 2), 0, 255, 60 * i);
        vertex(x + 0.2f * static_cast<float>(i % 2), y + 2.0f, 0, 255, 60 * i);
    }
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 5; ++i) {
        vertex(7.0f + 0.7f * static_cast<float>(i), y + 2.0f * static_cast<float>(i % 2), 60 * i, 0, 255);
    }
    glEnd();
    glBegin(GL_POLYGON);
    for (int i = 0; i < 6; ++i) {
        const float a = 1.0471976f * static_cast<float>(i);
        vertex(11.5f + std::cos(a), y + 1.0f + std::sin(a), 255, 255, 40 * i);
    }
    glEnd();
    glBegin(GL_QUADS);
    vertex(13.0f, y, 255, 0, 255);
    vertex(14.2f, y + 0.3f, 255, 0, 255);
    vertex(14.0f, y + 1.0f, 0, 255, 255);
    vertex(13.1f, y + 0.8f, 0, 255, 255);
    vertex(13.2f, y + 1.2f, 255, 128, 0);
    vertex(14.4f, y + 1.1f, 255, 128, 0);
    vertex(14.6f, y + 2.0f, 128, 255, 0);
    vertex(13.0f, y + 1.9f, 128, 255, 0);
    glEnd();
    glBegin(GL_LINE_LOOP);
    vertex(15.2f, y, 255, 255, 255);
    vertex(16.4f, y + 0.4f, 255, 0, 0);
    vertex(15.6f, y + 2.0f, 0, 255, 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    vertex(17.0f, y, 255, 255, 0);
    vertex(17.6f, y + 2.0f, 0, 255, 255);
    vertex(18.2f, y + 0.2f, 255, 0, 255);
    glEnd();
    glBegin(GL_LINES);
    vertex(18.6f, y, 255, 255, 255);
    vertex(19.6f, y + 2.0f, 255, 255, 255);
    vertex(19.6f, y, 0, 255, 0);
    vertex(18.6f, y + 1.0f, 0, 255, 0);
    glEnd();
}

// A lit patch of small squares facing +z, so that the light's fall-off
// shows from vertex to vertex; no colours of its own.
void litPatch(float x0, float y0, float width, float height) {
    glNormal3f(0.0f, 0.0f, 1.0f);
    const int columns = 14;
    const int rows = 10;
    glBegin(GL_QUADS);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const float x = x0 + width * static_cast<float>(i) / columns;
            const float y = y0 + height * static_cast<float>(j) / rows;
            const float w = width / columns;
            const float h = height / rows;
            glVertex2f(x, y);
            glVertex2f(x + w, y);
            glVertex2f(x + w, y + h);
            glVertex2f(x, y + h);
        }
    }
    glEnd();
}

void square(float x, float y, float size) {
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + size, y);
    glVertex2f(x + size, y + size);
    glVertex2f(x, y + size);
    glEnd();
}

void triangleAt(float x, float y, GLubyte r, GLubyte g, GLubyte b) {
    glColor3ub(r, g, b);
    glBegin(GL_TRIANGLES);
    glVertex2f(x, y);
    glVertex2f(x + 1.2f, y);
    glVertex2f(x + 0.6f, y + 1.6f);
    glEnd();
}

void subsetScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 20.0, 0.0, 15.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);

    // Filled, then in line mode for both faces, then filled again.
    primitives(12.5f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    primitives(9.8f);
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3ub(255, 255, 255);
    if (modes[0] == GL_LINE && modes[1] == GL_LINE) square(19.0f, 8.0f, 0.9f);
    output("primitives");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Lists: a name freed in the middle is the next one handed out; a list
    // that sets a colour leaves the colour before it current once compiled,
    // and one whose vertices have colours leaves the last current when run.
    const GLuint first = glGenLists(3);
    const GLubyte shades[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (GLuint i = 0; i < 3; ++i) {
        glNewList(first + i, GL_COMPILE);
        triangleAt(0.5f + 1.5f * static_cast<float>(i), 7.0f, shades[i][0], shades[i][1], shades[i][2]);
        glEndList();
    }
    glDeleteLists(first + 1, 1);
    const GLuint again = glGenLists(1);
    glColor3ub(0, 0, 255);
    glNewList(again, GL_COMPILE);
    glColor3ub(255, 255, 0);
    square(5.0f, 7.0f, 1.4f);
    glEndList();
    square(7.0f, 7.0f, 1.4f);  // blue
    // A name handed out but not yet compiled is not handed out again.
    const GLuint coloured = glGenLists(1);
    const GLuint spare = glGenLists(1);
    glNewList(coloured, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    glColor3ub(255, 0, 255);
    glVertex2f(9.0f, 7.0f);
    glVertex2f(10.2f, 7.0f);
    glColor3ub(0, 255, 255);
    glVertex2f(9.6f, 8.6f);
    glEnd();
    glEndList();
    glNewList(spare, GL_COMPILE);
    glColor3ub(255, 255, 255);
    square(17.0f, 7.0f, 0.8f);
    glEndList();
    for (GLuint name : {first, again, first + 2, spare, coloured}) glCallList(name);
    square(10.8f, 7.0f, 1.4f);  // cyan, the list's last colour
    glListBase(first - 1);
    glPushAttrib(GL_LIST_BIT);
    glListBase(first + 100);
    glPopAttrib();
    const GLubyte names[2] = {1, 3};
    glTranslatef(12.5f, 0.0f, 0.0f);
    glCallLists(2, GL_UNSIGNED_BYTE, names);
    glLoadIdentity();
    glListBase(0);
    glDeleteLists(first, 3);
    glDeleteLists(again, 1);
    glDeleteLists(coloured, 1);
    glDeleteLists(spare, 1);
    output("lists");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // A positional light with all three attenuations, placed under a moved
    // model-view: it stands above (4, 3) of the patch.
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT1);
    glEnable(GL_LIGHT0);
    const float ambient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float place[4] = {0.0f, 0.0f, 1.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glPushMatrix();
    glTranslatef(4.0f, 3.0f, 0.0f);
    glLightfv(GL_LIGHT0, GL_POSITION, place);
    glPopMatrix();
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.4f);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.15f);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.1f);
    const float orange[4] = {1.0f, 0.6f, 0.2f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, orange);
    glMaterialfv(GL_FRONT, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT, GL_EMISSION, black);
    litPatch(0.5f, 0.5f, 7.0f, 5.5f);

    // Colour material: the vertex colour as the diffuse colour, then as the
    // ambient one; switched off, the material keeps what it took last.
    const float far[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, far);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glColor3ub(0, 200, 255);
    litPatch(8.5f, 3.5f, 3.0f, 2.5f);
    glColorMaterial(GL_FRONT, GL_AMBIENT);
    glColor3ub(255, 0, 255);
    litPatch(12.0f, 3.5f, 3.0f, 2.5f);
    glDisable(GL_COLOR_MATERIAL);
    litPatch(15.5f, 3.5f, 3.0f, 2.5f);

    output("lighting");

    // A patch turned about a slanted axis: its outline, its light and its
    // depth follow the turn.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float slanted[4] = {0.3f, -0.4f, 0.87f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, slanted);
    const float dim[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float green[4] = {0.2f, 0.7f, 0.2f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, dim);
    glMaterialfv(GL_FRONT, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, green);
    glPushMatrix();
    glTranslatef(10.0f, 7.5f, 0.0f);
    glRotatef(60.0f, 3.0f, 1.0f, 1.0f);
    litPatch(-4.0f, -3.0f, 8.0f, 6.0f);
    glPopMatrix();
    // Flat through the turned patch: the nearer part of each hides the other.
    glDisable(GL_LIGHTING);
    glColor3ub(220, 40, 40);
    square(8.0f, 5.5f, 4.0f);
    output("turned");

    // GLU's sphere of a few slices, turned so that first its +z pole and
    // then its -z pole faces the viewer, and in line mode: both caps' fans
    // and the stack between them, with normals turned every way.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glLightfv(GL_LIGHT0, GL_POSITION, slanted);
    const float turns[3][2] = {{3.7f, 25.0f}, {10.0f, 155.0f}, {16.3f, 180.0f}};
    for (int i = 0; i < 3; ++i) {
        glPushMatrix();
        glTranslatef(turns[i][0], 7.5f, 0.0f);
        glRotatef(turns[i][1], 1.0f, i == 2 ? 0.0f : 1.0f, 0.0f);
        if (i == 2) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        gluSphere(sphereQuadric, 3.2, 7, 3);
        glPopMatrix();
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // And one turned about an axis out of the screen's plane.
    glPushMatrix();
    glTranslatef(10.0f, 2.2f, 0.0f);
    glRotatef(60.0f, 1.0f, 1.0f, 1.0f);
    gluSphere(sphereQuadric, 2.0, 7, 3);
    glPopMatrix();
    output("sphere");

    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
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

    subsetScene();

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
