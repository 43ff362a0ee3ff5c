#include "render/frame.h"

#include "physics/ball_system.h"
#include "render/gl_setup.h"
#include "render/text.h"
#include "scene/arcball.h"
#include "scene/commands.h"
#include "scene/settings.h"

namespace {

// The floor: 41 lines along y, then 41 along x, 1 m apart, 40 m x 40 m.
void drawGrid() {
    applyMaterialColours(kGridColours);
    // The floor faces up. The grid, the velocity line and the centre point
    // would otherwise be lit with whatever normal the previous frame left:
    // the text display's glyphs leave +z, but where no outline font could be
    // had the sphere's last normal, facing down, would turn the grid grey.
    glNormal3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    for (float x = -20.0f; x <= 20.0f; x += 1.0f) {
        glVertex3f(x, 20.0f, 0.0f);
        glVertex3f(x, -20.0f, 0.0f);
    }
    for (float y = -20.0f; y <= 20.0f; y += 1.0f) {
        glVertex3f(20.0f, y, 0.0f);
        glVertex3f(-20.0f, y, 0.0f);
    }
    glEnd();
}

// Velocity line, centre point and sphere, then the floor contact marker.
void drawBall(const Ball& ball) {
    const bool editing = sceneSettings.editing;
    applyMaterialColours(editing && sceneSettings.editTarget == 1 ? kHighlightColours
                                                                  : kBallColours);
    const Vector3 p = ball.position;
    const Vector3 v = ball.velocity;
    glBegin(GL_LINES);
    glVertex3f(p.x, p.y, p.z);
    glVertex3f(p.x + v.x, p.y + v.y, p.z + v.z);
    glEnd();

    applyMaterialColours(editing && sceneSettings.editTarget == 0 ? kHighlightColours
                                                                  : kBallColours);
    glPointSize(1.0f);
    glBegin(GL_POINTS);
    glVertex3f(p.x, p.y, p.z);
    glEnd();
    glTranslatef(p.x, p.y, p.z);
    if (sphereQuadric != nullptr) gluSphere(sphereQuadric, static_cast<double>(ball.radius), 12, 12);
    glTranslatef(-p.x, -p.y, -p.z);

    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColor3ub(0, 255, 0);
    glPointSize(5.0f);
    glBegin(GL_POINTS);
    glVertex3f(ball.lastContact.x, ball.lastContact.y, ball.lastContact.z - ball.radius);
    glEnd();
}

const Ball* firstBall() {
    if (ballSystem == nullptr || ballSystem->ballCount < 1 || ballSystem->balls == nullptr) {
        return nullptr;
    }
    return ballSystem->balls[0];
}

void drawHud(const Ball* ball) {
    const float z = kHudDepth;
    const float right = kHudRightEdge;
    glColor3ub(255, 255, 255);
    drawText3D(right, 23.0f, z, "Zeit in Sekunden: %.2f",
               static_cast<double>(sceneSettings.elapsedSeconds));
    drawText3D(right, 22.0f, z, "Zeitlupen-Faktor (F5/F6): %.2f",
               static_cast<double>(sceneSettings.slowMotionFactor));
    drawText3D(right, 21.0f, z,
               sceneSettings.wireframe ? "Drahtgitter-Modus (F3): an" : "Drahtgitter-Modus (F3): aus");

    glColor3ub(255, 0, 0);
    if (ball != nullptr) {
        drawText3D(right, 20.0f, z, "Position:(%.2f, %.2f, %.2f)",
                   static_cast<double>(ball->position.x), static_cast<double>(ball->position.y),
                   static_cast<double>(ball->position.z));
        drawText3D(right, 19.0f, z, "Beschleunigung:(%.2f, %.2f, %.2f)",
                   static_cast<double>(ball->velocity.x), static_cast<double>(ball->velocity.y),
                   static_cast<double>(ball->velocity.z));
        drawText3D(right, 18.0f, z, "Radius in Meter: %.2f", static_cast<double>(ball->radius));
    }
    drawText3D(28.5f, 17.0f, z, "Material:");
    const int material = sceneSettings.materialIndex;
    if (material >= 0 && material < 6) {
        // The table's names are short; the bound keeps a name that fills all
        // of its bytes from running on.
        drawText3D(right, 17.0f, z, "%.*s", static_cast<int>(sizeof kMaterials[material].name),
                   kMaterials[material].name);
    }
    if (ball != nullptr) {
        drawText3D(right, 16.0f, z, "Masse in Kilogramm: %.3f", static_cast<double>(ball->mass));
        glColor3ub(0, 255, 0);
        drawText3D(right, 15.0f, z, "Kollision:(%.2f, %.2f, %.2f)",
                   static_cast<double>(ball->lastContact.x), static_cast<double>(ball->lastContact.y),
                   static_cast<double>(ball->lastContact.z - ball->radius));
    }
}

}  // namespace

void drawScene() {
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, sceneSettings.cameraDistance);

    glPushMatrix();
    glMultMatrixf(sceneTransform.m);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    drawGrid();

    const Ball* ball = firstBall();
    if (ball != nullptr) {
        applyStartState();
        drawBall(*ball);
    } else {
        // Without a ball the marker's state is still what the frame leaves.
        glDisable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        glPointSize(5.0f);
    }
    glPopMatrix();
    glLoadIdentity();

    drawHud(ball);
    if (ball == nullptr) glColor3ub(0, 255, 0);
    glFlush();
}
