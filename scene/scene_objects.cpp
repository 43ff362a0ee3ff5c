// The two scene objects that need dynamic initialisation. They share this one
// translation unit so that their order is fixed: the arcball first, then the
// ball system.
#include "physics/ball_system.h"
#include "scene/arcball.h"

ArcballController arcball(1024, 768);

BallSystem* ballSystem = new GravityBallSystem(Vector3{0.0f, 0.0f, -9.81f});
