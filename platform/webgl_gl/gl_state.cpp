// The GL subset's state: the current context, capabilities, the light and
// the materials, polygon mode, point size, the attribute stack and the
// queries. The calls that go straight to WebGL are in gl_passthrough.cpp,
// the reports and errors in gl_errors.cpp.
//
// [X] glEnable/glDisable/glIsEnabled: GL_DEPTH_TEST, GL_LIGHTING,
//     GL_LIGHT0-7, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_CULL_FACE
// [X] glLightfv/glLightf: GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION
//     (taken into eye space by the model-view matrix of the call), the three
//     attenuations; one light lit at a time (the lowest enabled)
// [X] glLightModelf/fv: GL_LIGHT_MODEL_AMBIENT, GL_LIGHT_MODEL_TWO_SIDE 0,
//     GL_LIGHT_MODEL_LOCAL_VIEWER 0
// [X] glMaterialfv/f for GL_FRONT and GL_FRONT_AND_BACK: ambient, diffuse,
//     specular, emission, shininess, ambient-and-diffuse; glColorMaterial
//     for ambient, diffuse or both
// [X] glShadeModel(GL_SMOOTH), glPolygonMode GL_FILL and GL_LINE (the same
//     for front and back faces), glPointSize, glHint (a hint)
// [X] glPushAttrib/glPopAttrib with GL_LIST_BIT
// [X] glGetString, glGetFloatv/glGetIntegerv for the matrices, the
//     viewport and the list base
// [ ] spot lights, two-sided lighting, a local viewer, several lights at
//     once, GL_FLAT shading, GL_POINT polygon mode, fog, textures, blending
//     through this subset, the other attribute bits
#include <cstring>

#include "platform/webgl_gl/fixed_function.h"
#include "platform/webgl_gl/webgl.h"

namespace web_gl {

namespace {

void copy4(float* to, float a, float b, float c, float d) {
    to[0] = a;
    to[1] = b;
    to[2] = c;
    to[3] = d;
}

// Turns a light enum into its slot, so GL_LIGHT0 + 2 gives lights[2]. A null result means either
// that no context is current, which passes silently, or that the enum is out of range, which is
// reported and sets GL_INVALID_ENUM. Callers need just the null test. The pointer leads into the
// current context's own state, so writes through it take effect directly.
Light* lightOf(GLenum light, const char* call) {
    FixedState* gl = current();
    if (gl == nullptr) return nullptr;
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) {
        reportUnsupported(call, "light", light);
        setError(GL_INVALID_ENUM);
        return nullptr;
    }
    return &gl->lights[light - GL_LIGHT0];
}

// Capabilities: true when this subset knows `cap`.
bool setCapability(FixedState& gl, GLenum cap, bool on) {
    // Lights form a range of enums, not single cases, so they are matched before the switch.
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
        gl.lights[cap - GL_LIGHT0].enabled = on;
        int count = 0;
        // The count is taken after the flag is stored, so a second light is remembered as enabled
        // and merely reported. With light 0 on, enabling light 2 gives a count of 2, a report and
        // still true, because the capability itself is known.
        for (const Light& light : gl.lights) count += light.enabled ? 1 : 0;
        if (count > 1) reportUnsupported(on ? "glEnable" : "glDisable", "a second light", cap);
        return true;
    }
    switch (cap) {
        case GL_DEPTH_TEST:
            // Draws are queued, and WebGL applies its depth test when they are submitted. The
            // queue has to go out before the switch changes, or earlier geometry would be drawn
            // under the new setting.
            flushDraws(gl);
            gl.depthTest = on;
            if (on) emscripten_glEnable(cap); else emscripten_glDisable(cap);
            return true;
        case GL_CULL_FACE:
            // Same order as for the depth test: queued triangles must be drawn under the culling
            // that was set when they were issued.
            flushDraws(gl);
            gl.cullFace = on;
            if (on) emscripten_glEnable(cap); else emscripten_glDisable(cap);
            return true;
        // WebGL has no such capability, so lighting, like normalising, is just a flag here and no
        // WebGL call is made.
        case GL_LIGHTING: gl.lighting = on; return true;
        case GL_NORMALIZE: gl.normalize = on; return true;
        case GL_COLOR_MATERIAL:
            gl.colourMaterial = on;
            // The current colour goes into the material at once, without waiting for the next
            // colour call. Switching off copies nothing, so the material keeps the last tracked
            // colour.
            if (on) trackColour(gl);
            return true;
        // Raises no error itself: false lets capability() report it under the right call name.
        default: return false;
    }
}

// Shared body of glEnable and glDisable. While a display list is being compiled the change is
// recorded and the state stays untouched; otherwise it is applied now. An unknown cap is detected
// on the immediate path, not while recording.
void capability(GLenum cap, bool on) {
    FixedState* gl = current();
    if (gl == nullptr) return;
    if (compilingList(*gl)) {
        ListCommand command = {};
        command.op = on ? ListOp::kEnable : ListOp::kDisable;
        command.value = cap;
        recordCommand(*gl, command);
        return;
    }
    if (!setCapability(*gl, cap, on)) {
        reportUnsupported(on ? "glEnable" : "glDisable", "capability", cap);
        setError(GL_INVALID_ENUM);
    }
}

}  // namespace

namespace {

// The context that GL calls act on, reached through current(). Nothing here creates or deletes it;
// null means none is current, and the entry points then return early.
Context* currentOne = nullptr;

}  // namespace

void makeCurrent(Context* context) {
    // Flushing is needed just when another context takes over and work is queued. Making the same
    // context current again leaves its queue alone.
    if (currentOne != nullptr && currentOne != context && !currentOne->gl.renderer.pending.empty()) {
        // What the context drew so far reaches its own WebGL context.
        emscripten_webgl_make_context_current(currentOne->webgl);
        flushDraws(currentOne->gl);
    }
    // Changed after the flush, so that anything asking for the current state during it still gets
    // the context being left.
    currentOne = context;
    // Handle 0 detaches WebGL from any context, matching the null pointer just stored.
    emscripten_webgl_make_context_current(context != nullptr ? context->webgl : 0);
}

Context* currentContext() { return currentOne; }

// Null when no context is current, so test the result before use.
FixedState* current() { return currentOne != nullptr ? &currentOne->gl : nullptr; }

// Puts a context's state at GL's defaults by plain assignment, with no WebGL call. The values
// mirrored from WebGL, such as depth test off, GL_LESS, culling off and counter-clockwise fronts,
// match those of a fresh WebGL context; changing one here alone would make the two disagree.
void initialiseState(FixedState& gl) {
    gl.matrixMode = GL_MODELVIEW;
    gl.modelView[0] = identity();
    // The matrix tops are indices of the matrix in use, not counts: 0 means one matrix, the
    // identity just stored.
    gl.modelViewTop = 0;
    gl.projection[0] = identity();
    gl.projectionTop = 0;
    copy4(gl.colour, 1.0f, 1.0f, 1.0f, 1.0f);
    gl.normal[0] = 0.0f;
    gl.normal[1] = 0.0f;
    gl.normal[2] = 1.0f;
    gl.depthTest = false;
    gl.lighting = false;
    gl.colourMaterial = false;
    gl.normalize = false;
    for (int i = 0; i < kLights; ++i) {
        Light& light = gl.lights[i];
        copy4(light.ambient, 0.0f, 0.0f, 0.0f, 1.0f);
        // GL makes light 0 white and the others black: i = 0 gives 1, 1, 1, 1 and i = 3 gives 0,
        // 0, 0, 1.
        const float lit = i == 0 ? 1.0f : 0.0f;
        copy4(light.diffuse, lit, lit, lit, 1.0f);
        copy4(light.specular, lit, lit, lit, 1.0f);
        // A w of 0 makes this a direction, not a place: the light shines from +z in eye space, the
        // viewer's side.
        copy4(light.position, 0.0f, 0.0f, 1.0f, 0.0f);
        // Constant 1 with linear and quadratic 0 divides by 1 at any distance, so there is no
        // falloff.
        light.attenuation[0] = 1.0f;
        light.attenuation[1] = 0.0f;
        light.attenuation[2] = 0.0f;
        light.enabled = false;
    }
    copy4(gl.modelAmbient, 0.2f, 0.2f, 0.2f, 1.0f);
    copy4(gl.material.ambient, 0.2f, 0.2f, 0.2f, 1.0f);
    copy4(gl.material.diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
    copy4(gl.material.specular, 0.0f, 0.0f, 0.0f, 1.0f);
    copy4(gl.material.emission, 0.0f, 0.0f, 0.0f, 1.0f);
    gl.material.shininess = 0.0f;
    gl.colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    gl.polygonModeFront = GL_FILL;
    gl.polygonModeBack = GL_FILL;
    gl.pointSize = 1.0f;
    for (GLint& value : gl.viewport) value = 0;
    gl.inBegin = false;
    gl.compiling = 0;
    copy4(gl.clearColour, 0.0f, 0.0f, 0.0f, 0.0f);
    gl.clearDepth = 1.0f;
    gl.depthFunc = GL_LESS;
    gl.depthMask = true;
    gl.cullFace = false;
    gl.cullFaceMode = GL_BACK;
    gl.frontFace = GL_CCW;
    gl.lineWidth = 1.0f;
    gl.listGeneration = 0;
    gl.listBase = 0;
    gl.callDepth = 0;
    // Unlike the matrix tops this is a count, the index of the next free frame, so 0 means an
    // empty stack.
    gl.attribTop = 0;
    gl.error = GL_NO_ERROR;
}

// Copies the current colour into the material parts chosen by glColorMaterial. It does nothing
// while GL_COLOR_MATERIAL is off, so callers need not check first.
void trackColour(FixedState& gl) {
    if (!gl.colourMaterial) return;
    switch (gl.colourMaterialMode) {
        case GL_AMBIENT: std::memcpy(gl.material.ambient, gl.colour, sizeof gl.colour); return;
        case GL_DIFFUSE: std::memcpy(gl.material.diffuse, gl.colour, sizeof gl.colour); return;
        // Stands for GL_AMBIENT_AND_DIFFUSE, as glColorMaterial refuses any mode but the three and
        // the initial value is this one.
        default:
            std::memcpy(gl.material.ambient, gl.colour, sizeof gl.colour);
            std::memcpy(gl.material.diffuse, gl.colour, sizeof gl.colour);
            return;
    }
}

}  // namespace web_gl

using web_gl::FixedState;

void glEnable(GLenum cap) { web_gl::capability(cap, true); }
void glDisable(GLenum cap) { web_gl::capability(cap, false); }

// Answers from the stored flags, without asking WebGL, which does not know lighting, normalising
// or colour material.
GLboolean glIsEnabled(GLenum cap) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return GL_FALSE;
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + web_gl::kLights) {
        return gl->lights[cap - GL_LIGHT0].enabled ? GL_TRUE : GL_FALSE;
    }
    switch (cap) {
        case GL_DEPTH_TEST: return gl->depthTest ? GL_TRUE : GL_FALSE;
        case GL_LIGHTING: return gl->lighting ? GL_TRUE : GL_FALSE;
        case GL_COLOR_MATERIAL: return gl->colourMaterial ? GL_TRUE : GL_FALSE;
        case GL_NORMALIZE: return gl->normalize ? GL_TRUE : GL_FALSE;
        default:
            web_gl::reportUnsupported("glIsEnabled", "capability", cap);
            return GL_FALSE;
    }
}

// Colours and positions read four floats from params, the attenuations and the cutoff one.
void glLightfv(GLenum light, GLenum name, const GLfloat* params) {
    web_gl::Light* l = web_gl::lightOf(light, "glLightfv");
    if (l == nullptr || params == nullptr) return;
    switch (name) {
        case GL_AMBIENT: std::memcpy(l->ambient, params, sizeof l->ambient); return;
        case GL_DIFFUSE: std::memcpy(l->diffuse, params, sizeof l->diffuse); return;
        case GL_SPECULAR: std::memcpy(l->specular, params, sizeof l->specular); return;
        case GL_POSITION: {
            // The position is transformed once, by the matrix on top now. Later matrix changes do
            // not move the light, so the view must be loaded before this call. current() cannot be
            // null here, since lightOf() has succeeded.
            const web_gl::Matrix& mv = web_gl::current()->modelView[web_gl::current()->modelViewTop];
            for (int row = 0; row < 4; ++row) {
                float sum = 0.0f;
                // Matrices are column-major, so element (row, k) is m[k * 4 + row]. With a
                // translation of -5 along z, the point (1, 2, 3, 1) gets z = 3 - 5 = -2; with w =
                // 0 the translation drops out and z stays 3.
                for (int k = 0; k < 4; ++k) sum += mv.m[k * 4 + row] * params[k];
                l->position[row] = sum;
            }
            return;
        }
        case GL_CONSTANT_ATTENUATION:
        case GL_LINEAR_ATTENUATION:
        case GL_QUADRATIC_ATTENUATION:
            // The three enums are consecutive, so the difference gives index 0, 1 or 2 for
            // constant, linear and quadratic.
            l->attenuation[name - GL_CONSTANT_ATTENUATION] = params[0];
            return;
        case GL_SPOT_CUTOFF:
            if (params[0] == 180.0f) return;  // no spot: GL's default
            [[fallthrough]];
        default:
            web_gl::reportUnsupported("glLightfv", "parameter", name);
            return;
    }
}

void glLightf(GLenum light, GLenum name, GLfloat param) { glLightfv(light, name, &param); }

void glLightModelfv(GLenum name, const GLfloat* params) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || params == nullptr) return;
    switch (name) {
        case GL_LIGHT_MODEL_AMBIENT: std::memcpy(gl->modelAmbient, params, sizeof gl->modelAmbient); return;
        case GL_LIGHT_MODEL_TWO_SIDE:
        case GL_LIGHT_MODEL_LOCAL_VIEWER:
            // Zero is the behaviour already in place, so it is accepted quietly; other values are
            // reported and not stored.
            if (params[0] != 0.0f) web_gl::reportUnsupported("glLightModelfv", "parameter", name);
            return;
        default: web_gl::reportUnsupported("glLightModelfv", "parameter", name); return;
    }
}

void glLightModelf(GLenum name, GLfloat param) { glLightModelfv(name, &param); }

void glMaterialfv(GLenum face, GLenum name, const GLfloat* params) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || params == nullptr) return;
    if (web_gl::compilingList(*gl)) web_gl::reportUnsupported("glMaterialfv", "in a display list", 0);
    // One-sided lighting lights back faces with the front material.
    if (face == GL_BACK) return;
    // Front and front-and-back both end in the single material kept per context.
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK) {
        return web_gl::reportUnsupported("glMaterialfv", "face", face);
    }
    web_gl::Material& m = gl->material;
    switch (name) {
        case GL_AMBIENT: std::memcpy(m.ambient, params, sizeof m.ambient); return;
        case GL_DIFFUSE: std::memcpy(m.diffuse, params, sizeof m.diffuse); return;
        case GL_SPECULAR: std::memcpy(m.specular, params, sizeof m.specular); return;
        case GL_EMISSION: std::memcpy(m.emission, params, sizeof m.emission); return;
        case GL_SHININESS: m.shininess = params[0]; return;
        case GL_AMBIENT_AND_DIFFUSE:
            std::memcpy(m.ambient, params, sizeof m.ambient);
            std::memcpy(m.diffuse, params, sizeof m.diffuse);
            return;
        default: web_gl::reportUnsupported("glMaterialfv", "parameter", name); return;
    }
}

void glMaterialf(GLenum face, GLenum name, GLfloat param) { glMaterialfv(face, name, &param); }

void glColorMaterial(GLenum face, GLenum mode) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (face != GL_FRONT_AND_BACK && face != GL_FRONT) web_gl::reportUnsupported("glColorMaterial", "face", face);
    if (mode != GL_AMBIENT && mode != GL_DIFFUSE && mode != GL_AMBIENT_AND_DIFFUSE) {
        return web_gl::reportUnsupported("glColorMaterial", "mode", mode);
    }
    // Stored after the mode check, which is what lets trackColour() treat its default case as both
    // parts.
    gl->colourMaterialMode = mode;
    // With tracking already on, the newly chosen parts take the current colour straight away.
    web_gl::trackColour(*gl);
}

void glShadeModel(GLenum mode) {
    if (mode != GL_SMOOTH) web_gl::reportUnsupported("glShadeModel", "mode", mode);
}

void glPolygonMode(GLenum face, GLenum mode) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    // Checked before either side is written, so a refused mode leaves both faces as they were.
    if (mode != GL_FILL && mode != GL_LINE) {
        web_gl::reportUnsupported("glPolygonMode", "mode", mode);
        return web_gl::setError(GL_INVALID_ENUM);
    }
    // Two separate tests, not an else, because GL_FRONT_AND_BACK has to set both.
    if (face == GL_FRONT || face == GL_FRONT_AND_BACK) gl->polygonModeFront = mode;
    if (face == GL_BACK || face == GL_FRONT_AND_BACK) gl->polygonModeBack = mode;
}

void glPointSize(GLfloat size) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    // Comes before the recording branch, so a bad size fails at the call and never enters a list.
    if (size <= 0.0f) return web_gl::setError(GL_INVALID_VALUE);
    if (web_gl::compilingList(*gl)) {
        web_gl::ListCommand command = {};
        command.op = web_gl::ListOp::kPointSize;
        command.data[0] = size;
        web_gl::recordCommand(*gl, command);
        return;
    }
    gl->pointSize = size;
}

void glHint(GLenum target, GLenum mode) {
    // Only a hint: WebGL interpolates in perspective, the nicest there is.
    (void)target;
    (void)mode;
}

void glPushAttrib(GLbitfield mask) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    // Unsupported bits are reported but the frame is still pushed, which keeps the matching
    // glPopAttrib balanced.
    if ((mask & ~static_cast<GLbitfield>(GL_LIST_BIT)) != 0) {
        web_gl::reportUnsupported("glPushAttrib", "attribute bits", mask & ~GL_LIST_BIT);
    }
    if (gl->attribTop >= web_gl::kAttribDepth) return web_gl::setError(GL_STACK_OVERFLOW);
    // The list base is saved whatever the mask says; the saved mask decides at the pop whether it
    // is used.
    gl->attribStack[gl->attribTop++] = web_gl::AttribFrame{mask, gl->listBase};
}

void glPopAttrib() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (gl->attribTop == 0) return web_gl::setError(GL_STACK_UNDERFLOW);
    // Popping just lowers the index, so the frame stays readable through the reference.
    const web_gl::AttribFrame& frame = gl->attribStack[--gl->attribTop];
    // With base 100 pushed under GL_LIST_BIT and then changed to 200, the pop brings back 100.
    // Pushed without that bit, 200 stays.
    if (frame.mask & GL_LIST_BIT) gl->listBase = frame.listBase;
}

// The strings are literals: they outlive the context and the caller must not free them. Null means
// no current context or an unknown name.
const GLubyte* glGetString(GLenum name) {
    if (web_gl::current() == nullptr) return nullptr;
    const char* text = nullptr;
    switch (name) {
        case GL_VENDOR: text = "Orvanth"; break;
        case GL_RENDERER: text = "Orvanth fixed-function GL over WebGL"; break;
        case GL_VERSION: text = "1.1 Orvanth"; break;
        case GL_EXTENSIONS: text = ""; break;
        default: web_gl::reportUnsupported("glGetString", "name", name); return nullptr;
    }
    return reinterpret_cast<const GLubyte*>(text);
}

// The caller provides the room: 16 floats for a matrix, 4 for the colour, 1 for the point size.
// Matrices come from the top of their stack in column-major order.
void glGetFloatv(GLenum name, GLfloat* params) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || params == nullptr) return;
    switch (name) {
        case GL_MODELVIEW_MATRIX:
            std::memcpy(params, gl->modelView[gl->modelViewTop].m, sizeof(float) * 16);
            return;
        case GL_PROJECTION_MATRIX:
            std::memcpy(params, gl->projection[gl->projectionTop].m, sizeof(float) * 16);
            return;
        case GL_CURRENT_COLOR: std::memcpy(params, gl->colour, sizeof gl->colour); return;
        case GL_POINT_SIZE: params[0] = gl->pointSize; return;
        default: web_gl::reportUnsupported("glGetFloatv", "name", name); return;
    }
}

void glGetIntegerv(GLenum name, GLint* params) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || params == nullptr) return;
    switch (name) {
        // Asked of WebGL itself, not of the stored viewport; it writes four integers.
        case GL_VIEWPORT: emscripten_glGetIntegerv(name, params); return;
        case GL_LIST_BASE: params[0] = static_cast<GLint>(gl->listBase); return;
        case GL_MATRIX_MODE: params[0] = static_cast<GLint>(gl->matrixMode); return;
        case GL_POLYGON_MODE:
            // Two values are written, front then back, so params needs room for both.
            params[0] = static_cast<GLint>(gl->polygonModeFront);
            params[1] = static_cast<GLint>(gl->polygonModeBack);
            return;
        default: web_gl::reportUnsupported("glGetIntegerv", "name", name); return;
    }
}
