// The GL subset's reports and errors: a failure on the console's error
// stream, what the subset does not have (said once for each call and
// value), and the GL error that glGetError tells.
//
// [X] glGetError: the first error since the last call
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "platform/webgl_gl/fixed_function.h"

namespace web_gl {

namespace {

// GL's names for the values that come up; any other is shown in hex.
const char* enumName(GLenum value) {
    switch (value) {
        case GL_FOG: return "GL_FOG";
        case GL_TEXTURE_2D: return "GL_TEXTURE_2D";
        case GL_BLEND: return "GL_BLEND";
        case GL_ALPHA_TEST: return "GL_ALPHA_TEST";
        case GL_STENCIL_TEST: return "GL_STENCIL_TEST";
        case GL_LINE_SMOOTH: return "GL_LINE_SMOOTH";
        case GL_POINT_SMOOTH: return "GL_POINT_SMOOTH";
        case GL_POLYGON_SMOOTH: return "GL_POLYGON_SMOOTH";
        case GL_SCISSOR_TEST: return "GL_SCISSOR_TEST";
        case GL_FLAT: return "GL_FLAT";
        case GL_POINT: return "GL_POINT";
        case GL_SPOT_DIRECTION: return "GL_SPOT_DIRECTION";
        case GL_SPOT_CUTOFF: return "GL_SPOT_CUTOFF";
        case GL_SPOT_EXPONENT: return "GL_SPOT_EXPONENT";
        case GL_COMPILE_AND_EXECUTE: return "GL_COMPILE_AND_EXECUTE";
        case GL_TEXTURE: return "GL_TEXTURE";
        case GL_BACK: return "GL_BACK";
        case GL_SPECULAR: return "GL_SPECULAR";
        case GL_EMISSION: return "GL_EMISSION";
        case GL_CURRENT_BIT: return "GL_CURRENT_BIT";
        case GL_ENABLE_BIT: return "GL_ENABLE_BIT";
        case GL_LIGHTING_BIT: return "GL_LIGHTING_BIT";
        case GL_POLYGON_BIT: return "GL_POLYGON_BIT";
        case GL_TRANSFORM_BIT: return "GL_TRANSFORM_BIT";
        case GL_LIGHT_MODEL_TWO_SIDE: return "GL_LIGHT_MODEL_TWO_SIDE";
        case GL_LIGHT_MODEL_LOCAL_VIEWER: return "GL_LIGHT_MODEL_LOCAL_VIEWER";
        default: return nullptr;
    }
}

// One set for the whole program, shared by all contexts and made at first use. It only grows, so a
// message given once stays silent until the program ends.
std::set<std::pair<std::string, std::string>>& reported() {
    static std::set<std::pair<std::string, std::string>> seen;
    return seen;
}

}  // namespace

void reportFailure(const char* call, const char* cause) {
    std::fprintf(stderr, "orvanth: %s: %s\n", call, cause);
    // Flushed at once, so the line is out even if the program stops right after.
    std::fflush(stderr);
}

// Builds the text of the value, then a key of call, what and value; insert tells whether the key
// is new. With GL_COMPILE_AND_EXECUTE for the mode of glNewList this says "mode
// GL_COMPILE_AND_EXECUTE is not in this GL subset" the first time and nothing later. It sets no GL
// error: a caller that wants one calls setError itself.
void reportUnsupported(const char* call, const char* what, GLenum value) {
    char shown[64];
    const char* name = enumName(value);
    if (name != nullptr) {
        std::snprintf(shown, sizeof shown, "%s", name);
    } else {
        std::snprintf(shown, sizeof shown, "0x%04X", static_cast<unsigned>(value));
    }
    std::string key = std::string(what) + " " + shown;
    if (!reported().insert({call, key}).second) return;
    char cause[160];
    std::snprintf(cause, sizeof cause, "%s %s is not in this GL subset", what, shown);
    reportFailure(call, cause);
}

void reportUnsupportedCall(const char* call) {
    // The empty second part cannot meet a key of reportUnsupported, which holds at least a space.
    if (!reported().insert({call, ""}).second) return;
    reportFailure(call, "this call is not in this GL subset");
}

// Keeps the first error until glGetError takes it; later ones are dropped, as is an error with no
// context current.
void setError(GLenum error) {
    FixedState* gl = current();
    if (gl != nullptr && gl->error == GL_NO_ERROR) gl->error = error;
}

}  // namespace web_gl

using web_gl::FixedState;

GLenum glGetError() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return GL_INVALID_OPERATION;
    const GLenum error = gl->error;
    // Clearing it lets setError store the next error.
    gl->error = GL_NO_ERROR;
    return error;
}
