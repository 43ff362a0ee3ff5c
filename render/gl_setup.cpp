/*
 * Sets up the fixed-function GL state and the resources a frame draws with, and releases those
 * resources again. initScene needs a current GL context and has to run again for a rebuilt window,
 * since light, depth and polygon state belong to the context. The frame code shares the quadric
 * and picks the material set to apply before each part it draws lit.
 */
#include "render/gl_setup.h"

#include "render/text.h"
#include "scene/arcball.h"
#include "scene/commands.h"
#include "scene/settings.h"

const float kLightAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const float kLightDiffuse[4] = {0.9f, 0.9f, 0.9f, 1.0f};
const float kLightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kLightPosition[4] = {5.0f, 5.0f, 10.0f, 1.0f};

const MaterialColours kGridColours = {
    {0.8f, 0.8f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 50.0f};
const MaterialColours kBallColours = {
    {0.2f, 0.0f, 0.0f, 1.0f}, {0.9f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
const MaterialColours kHighlightColours = {
    {0.2f, 0.2f, 0.0f, 1.0f}, {0.9f, 0.9f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, 1.0f};

GLUquadric* sphereQuadric = nullptr;

// The ambient and diffuse values hold only while GL_COLOR_MATERIAL is disabled; otherwise the
// current glColor overrides them. drawScene disables it before the grid for this reason.
void applyMaterialColours(const MaterialColours& colours) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colours.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colours.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, colours.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, colours.shininess);
}

int initScene(GlWindow& window, KeyState& keys) {
    currentWindow = &window;
    currentKeys = &keys;
    // A drag that was under way in the previous window ends with it.
    mouseState.leftButtonDown = 0;
    mouseState.dragging = 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    glLightfv(GL_LIGHT1, GL_AMBIENT, kLightAmbient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, kLightDiffuse);
    glLightfv(GL_LIGHT1, GL_SPECULAR, kLightSpecular);
    // GL transforms the position by the modelview matrix current at this call and keeps the
    // result, so the camera transforms in drawScene don't move the light.
    glLightfv(GL_LIGHT1, GL_POSITION, kLightPosition);
    glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, kLightConstantAttenuation);
    glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.0f);
    glEnable(GL_LIGHT1);

    // A new context starts filled; a window rebuilt by the fullscreen toggle
    // must go on showing what the wireframe flag and the text display say.
    const GLenum mode = sceneSettings.wireframe ? GL_LINE : GL_FILL;
    glPolygonMode(GL_FRONT, mode);
    glPolygonMode(GL_BACK, mode);

    // A quadric belongs to no GL context, so a rebuilt window can reuse it. If allocation fails it
    // stays null and drawBall leaves the sphere out.
    if (sphereQuadric == nullptr) sphereQuadric = gluNewQuadric();

    buildOutlineFont(window);
    return 1;
}

void shutdownScene() {
    freeOutlineFont();
    if (sphereQuadric != nullptr) {
        gluDeleteQuadric(sphereQuadric);
        // Clearing the pointer lets a later initScene allocate afresh and a repeated shutdown skip
        // the delete.
        sphereQuadric = nullptr;
    }
}
