// The GL state of each new context: depth, shading, light 1, the glyph lists
// and the sphere's quadric; and the surface colours the frame draws with.
#pragma once

#include "app/frame_contract.h"
#include "platform/gl.h"

// Light 1, fixed in eye coordinates (given while the model-view matrix is the
// identity): right of, above and behind the eye.
extern const float kLightAmbient[4];
extern const float kLightDiffuse[4];
extern const float kLightSpecular[4];
extern const float kLightPosition[4];
constexpr float kLightConstantAttenuation = 1.5f;

// Surface colours for the fixed-function lighting, in glMaterial's order.
struct MaterialColours {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;  // specular exponent
};

extern const MaterialColours kGridColours;       // the floor grid
extern const MaterialColours kBallColours;       // the ball and its velocity line: red
extern const MaterialColours kHighlightColours;  // what the editor changes: yellow

// The sphere's quadric: made by initScene, freed by shutdownScene, null
// between them. Kept for the context so that a frame allocates nothing.
extern GLUquadric* sphereQuadric;

// The four calls that make `colours` the surface of front and back faces.
void applyMaterialColours(const MaterialColours& colours);
