// The GL subset's WebGL side: one program that does the fixed-function
// vertex work (transform, lighting, point size), the buffers, and the draw
// of one batch with the state of the moment.
//
// [X] per-vertex lighting as GL 1.1 defines it: emission, the material's
//     ambient times the model's, and the light's ambient, diffuse and
//     specular terms, each divided by the attenuation of a positional light;
//     infinite viewer, one-sided, the sum clamped; smooth shading between
//     vertices
// [X] colour material: the vertex colour as ambient, diffuse or both
// [X] GL_NORMALIZE; without it normals are used as transformed, as in GL
// [X] immediate-mode vertices kept by their place in the frame and sent
//     again only when they changed; lists' vertices in buffers of their own
// [X] points put where GL 1.1 puts them, whole pixels of the rounded size
// [X] only the uniforms that changed since the last draw are sent
// [ ] anything per fragment: fog, textures, alpha test
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/webgl_gl/fixed_function.h"
#include "platform/webgl_gl/webgl.h"

namespace web_gl {

namespace {

// Must equal the length of uValues in the vertex shader; sendUniforms fills this many vec4s and
// sends them in one call.
constexpr int kValueCount = 13;  // vec4s in uValues
// Immediate batches kept by their place in a frame; a frame with more sends
// the rest through the last place.
constexpr std::size_t kMaxStreamSlots = 64;

// A size of 2.4 rounds to floor(2.9) = 2. For a window x of 10.3, a point of size 3 is centred on
// 10.5 and one of size 2 on floor(10.8) = 10. With lighting off the vertex colour passes straight
// through. With it on, the sum starts from emission and the model's ambient, adds the one light's
// terms if a light is on, and takes its alpha from the diffuse colour. The highlight is reckoned
// only where the surface faces the light.
const char kVertexShader[] = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec4 aColour;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
// 0: lighting, colour material (0 off, 1 both, 2 ambient, 3 diffuse),
//    normalize, light on; 1: model ambient; 2-5: material ambient, diffuse,
//    specular, emission; 6: shininess, point size, drawing points; 7-10:
//    light ambient, diffuse, specular, position; 11: attenuation; 12: the
//    viewport (x, y, width, height).
uniform vec4 uValues[13];
varying vec4 vColour;
void main() {
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    gl_Position = uProjection * eye;
    float size = max(floor(uValues[6].y + 0.5), 1.0);
    gl_PointSize = size;
    if (uValues[6].z != 0.0 && gl_Position.w > 0.0) {
        // WebGL centres a point's square on its window position; GL 1.1
        // puts an odd-sized point's square around the centre of the pixel
        // the position falls in, an even-sized one's on the nearest pixel
        // corner. The window position is reckoned as GL's viewport
        // transform reckons it, and the centre given back in clip space.
        vec2 halfSize = 0.5 * uValues[12].zw;
        vec2 window = gl_Position.xy * (1.0 / gl_Position.w) * halfSize + (uValues[12].xy + halfSize);
        vec2 centre = mod(size, 2.0) == 1.0 ? floor(window) + 0.5 : floor(window + 0.5);
        gl_Position.xy = (centre - (uValues[12].xy + halfSize)) / halfSize * gl_Position.w;
    }
    if (uValues[0].x == 0.0) {
        vColour = aColour;
        return;
    }
    float tracking = uValues[0].y;
    vec4 ambient = (tracking == 1.0 || tracking == 2.0) ? aColour : uValues[2];
    vec4 diffuse = (tracking == 1.0 || tracking == 3.0) ? aColour : uValues[3];
    vec3 n = uNormalMatrix * aNormal;
    if (uValues[0].z != 0.0) n = normalize(n);
    vec3 c = uValues[5].rgb + ambient.rgb * uValues[1].rgb;
    if (uValues[0].w != 0.0) {
        vec4 position = uValues[10];
        vec3 l;
        float attenuation = 1.0;
        if (position.w != 0.0) {
            vec3 toLight = position.xyz / position.w - eye.xyz / eye.w;
            float d = length(toLight);
            l = toLight / d;
            attenuation = 1.0 / (uValues[11].x + uValues[11].y * d + uValues[11].z * d * d);
        } else {
            l = normalize(position.xyz);
        }
        vec3 lit = uValues[7].rgb * ambient.rgb;
        float nDotL = dot(n, l);
        if (nDotL > 0.0) {
            lit += nDotL * uValues[8].rgb * diffuse.rgb;
            float nDotH = dot(n, normalize(l + vec3(0.0, 0.0, 1.0)));
            if (nDotH > 0.0) {
                float shininess = uValues[6].x;
                float highlight = shininess == 0.0 ? 1.0 : pow(nDotH, shininess);
                lit += highlight * uValues[9].rgb * uValues[4].rgb;
            }
        }
        c += attenuation * lit;
    }
    vColour = vec4(clamp(c, 0.0, 1.0), diffuse.a);
}
)";

// The colour arrives finished and interpolated between vertices. The precision line is needed
// because GLSL ES gives floats no default precision in a fragment shader.
const char kFragmentShader[] = R"(
precision mediump float;
varying vec4 vColour;
void main() {
    gl_FragColor = vColour;
}
)";

// Returns the shader's name, or 0 after reporting the compiler's log and deleting the shader; the
// caller must test for 0.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    // With no length array GL reads the source up to its terminating zero.
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint ok = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = "";
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        reportFailure("WebGL", log);
        emscripten_glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void copy4(float* to, const float* from) { std::memcpy(to, from, sizeof(float) * 4); }

// Binds only what differs from the names remembered in r, so the other code here must bind through
// this function or reset those names. The buffers stay bound afterwards, ready for an upload or a
// draw.
void bindBuffers(Renderer& r, GLuint vertexBuffer, GLuint indexBuffer) {
    if (r.boundVertexBuffer != vertexBuffer) {
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        r.boundVertexBuffer = vertexBuffer;
        const GLsizei stride = sizeof(Vertex);
        // An attribute pointer refers to the buffer bound at the time of the call, so all three
        // are set again whenever the vertex buffer changes, and need not be otherwise.
        emscripten_glVertexAttribPointer(r.attribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<const void*>(offsetof(Vertex, position)));
        emscripten_glVertexAttribPointer(r.attribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
        emscripten_glVertexAttribPointer(r.attribColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                         reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    }
    if (r.boundIndexBuffer != indexBuffer) {
        emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        r.boundIndexBuffer = indexBuffer;
    }
}

// The sizes are compared first, so memcmp reads no further than either array holds. The test is on
// bytes: 0.0 and -0.0 count as different, which costs an upload but never skips one that is
// needed.
bool sameData(const std::vector<Vertex>& kept, const Vertex* vertices, std::size_t count) {
    return kept.size() == count && std::memcmp(kept.data(), vertices, count * sizeof(Vertex)) == 0;
}
bool sameData(const std::vector<std::uint16_t>& kept, const std::uint16_t* indices,
              std::size_t count) {
    return kept.size() == count &&
           std::memcmp(kept.data(), indices, count * sizeof(std::uint16_t)) == 0;
}

// Binds buffers holding an immediate batch, sending only what its place in
// the frame did not hold already.
void bindStreamed(Renderer& r, const Vertex* vertices, std::size_t vertexCount,
                  const std::uint16_t* indices, std::size_t indexCount) {
    // Slots are made one at a time, as a frame first reaches a new place, and are kept for later
    // frames.
    if (r.nextSlot == r.slots.size() && r.slots.size() < kMaxStreamSlots) {
        StreamSlot slot;
        emscripten_glGenBuffers(1, &slot.vertexBuffer);
        emscripten_glGenBuffers(1, &slot.indexBuffer);
        r.slots.push_back(std::move(slot));
    }
    // Once 64 slots exist, the batches past the last place share it. For the 65th batch of a frame
    // nextSlot is 64, and min(64, 63) picks slot 63 again.
    StreamSlot& slot = r.slots[std::min(r.nextSlot, r.slots.size() - 1)];
    ++r.nextSlot;
    // Must come before the uploads, since glBufferData fills whichever buffer is bound.
    bindBuffers(r, slot.vertexBuffer, slot.indexBuffer);
    // The copy in the slot mirrors what the buffer holds, so the two are always renewed together.
    // A new slot's empty copy differs from any batch that has vertices, which brings about the
    // first upload.
    if (!sameData(slot.vertices, vertices, vertexCount)) {
        slot.vertices.assign(vertices, vertices + vertexCount);
        emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<long>(vertexCount * sizeof(Vertex)),
                                vertices, GL_DYNAMIC_DRAW);
    }
    // A batch without indices leaves the old ones in both the buffer and the copy. They still
    // match each other, so a later batch with the same indices need not send them.
    if (indexCount > 0 && !sameData(slot.indices, indices, indexCount)) {
        slot.indices.assign(indices, indices + indexCount);
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                static_cast<long>(indexCount * sizeof(std::uint16_t)), indices,
                                GL_DYNAMIC_DRAW);
    }
}

// Sends the matrices and the value block, each only if its bytes differ from the cached copy or
// the cache is not valid. The uniforms belong to the one program, which prepareRenderer leaves in
// use, so what was sent holds from draw to draw.
void sendUniforms(FixedState& gl, bool points) {
    Renderer& r = gl.renderer;
    UniformCache& cache = r.cache;
    const Matrix& mv = gl.modelView[gl.modelViewTop];
    const Matrix& projection = gl.projection[gl.projectionTop];
    if (!cache.valid || std::memcmp(cache.modelView, mv.m, sizeof mv.m) != 0) {
        std::memcpy(cache.modelView, mv.m, sizeof mv.m);
        // The matrices are in column order already, and WebGL 1 accepts only GL_FALSE for the
        // transpose argument.
        emscripten_glUniformMatrix4fv(r.uniformModelView, 1, GL_FALSE, mv.m);
        float normals[9];
        // The normal matrix depends on the model-view matrix alone, so it is worked out again only
        // when that one changes.
        normalMatrix(mv, normals);
        std::memcpy(cache.normalMatrix, normals, sizeof normals);
        emscripten_glUniformMatrix3fv(r.uniformNormalMatrix, 1, GL_FALSE, normals);
    }
    if (!cache.valid || std::memcmp(cache.projection, projection.m, sizeof projection.m) != 0) {
        std::memcpy(cache.projection, projection.m, sizeof projection.m);
        emscripten_glUniformMatrix4fv(r.uniformProjection, 1, GL_FALSE, projection.m);
    }

    // Vec4 number i of uValues starts at values[i * 4]; the light's position, vec4 10, is at 40.
    // Starting from zeros gives the unused elements fixed values, so they do not make the
    // comparison with the cache fail.
    float values[kValueCount * 4] = {};
    // The lowest enabled light is the one that is lit, or -1 if there is none. With lights 2 and 5
    // enabled, light 2 is used and 5 has no effect.
    const int lightIndex = [&gl] {
        for (int i = 0; i < kLights; ++i) {
            if (gl.lights[i].enabled) return i;
        }
        return -1;
    }();
    values[0] = gl.lighting ? 1.0f : 0.0f;
    // The numbers are the shader's tracking codes. With colour material off, values[1] stays 0 and
    // the material's own colours are used.
    if (gl.colourMaterial) {
        values[1] = gl.colourMaterialMode == GL_AMBIENT ? 2.0f
                    : gl.colourMaterialMode == GL_DIFFUSE ? 3.0f
                                                          : 1.0f;
    }
    values[2] = gl.normalize ? 1.0f : 0.0f;
    values[3] = lightIndex >= 0 ? 1.0f : 0.0f;
    copy4(values + 4, gl.modelAmbient);
    copy4(values + 8, gl.material.ambient);
    copy4(values + 12, gl.material.diffuse);
    copy4(values + 16, gl.material.specular);
    copy4(values + 20, gl.material.emission);
    values[24] = gl.material.shininess;
    values[25] = gl.pointSize;
    values[26] = points ? 1.0f : 0.0f;
    // The shader needs the viewport to find a point's window position, so a change of viewport
    // alone also sends the block again.
    for (int i = 0; i < 4; ++i) values[48 + i] = static_cast<float>(gl.viewport[i]);
    if (lightIndex >= 0) {
        const Light& light = gl.lights[lightIndex];
        copy4(values + 28, light.ambient);
        copy4(values + 32, light.diffuse);
        copy4(values + 36, light.specular);
        copy4(values + 40, light.position);
        // Three factors, constant, linear and quadratic, fill elements 44 to 46; 47 is left at
        // zero.
        std::memcpy(values + 44, light.attenuation, sizeof light.attenuation);
    }
    // The block is compared and sent whole, so one changed value, such as the point size, sends
    // all 13 vec4s.
    if (!cache.valid || std::memcmp(cache.values, values, sizeof values) != 0) {
        std::memcpy(cache.values, values, sizeof values);
        emscripten_glUniform4fv(r.uniformValues, kValueCount, values);
    }
    // Set last, once all the cached copies hold what was sent.
    cache.valid = true;
}

}  // namespace

// Builds the program in the current context and returns false if a shader or the link fails,
// leaving ready unset so that drawBatch does nothing. Starting from a fresh Renderer forgets the
// old GL names, so they must have been released or have died with their context before this call.
bool prepareRenderer(FixedState& gl) {
    Renderer& r = gl.renderer;
    r = Renderer{};
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertexShader == 0 || fragmentShader == 0) return false;
    r.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(r.program, vertexShader);
    emscripten_glAttachShader(r.program, fragmentShader);
    // Locations bound by name take effect only at the link, so these calls must come before it;
    // the numbers must match attribPosition, attribNormal and attribColour below. Place 0 goes to
    // the position, whose array stays enabled for all draws, since some WebGL implementations have
    // to emulate a disabled attribute 0.
    emscripten_glBindAttribLocation(r.program, 0, "aPosition");
    emscripten_glBindAttribLocation(r.program, 1, "aNormal");
    emscripten_glBindAttribLocation(r.program, 2, "aColour");
    emscripten_glLinkProgram(r.program);
    // Deletion only marks the shaders: they live on as long as the program they are attached to.
    emscripten_glDeleteShader(vertexShader);
    emscripten_glDeleteShader(fragmentShader);
    GLint ok = 0;
    emscripten_glGetProgramiv(r.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = "";
        emscripten_glGetProgramInfoLog(r.program, sizeof log, nullptr, log);
        reportFailure("WebGL", log);
        return false;
    }
    r.attribPosition = 0;
    r.attribNormal = 1;
    r.attribColour = 2;
    r.uniformModelView = emscripten_glGetUniformLocation(r.program, "uModelView");
    r.uniformProjection = emscripten_glGetUniformLocation(r.program, "uProjection");
    r.uniformNormalMatrix = emscripten_glGetUniformLocation(r.program, "uNormalMatrix");
    r.uniformValues = emscripten_glGetUniformLocation(r.program, "uValues");
    emscripten_glUseProgram(r.program);
    // Only the position's array is enabled for good; drawBatch switches those of the normal and
    // the colour for each batch.
    emscripten_glEnableVertexAttribArray(r.attribPosition);
    // A new context's viewport covers its drawing surface. Reading it gives the shader usable
    // numbers even if the program never calls glViewport.
    emscripten_glGetIntegerv(GL_VIEWPORT, gl.viewport);
    r.ready = true;
    return true;
}

// Deletes the GL objects while their context is still alive, and that context must be current.
// After a loss or a failed start ready is false and there is nothing to delete.
void releaseRenderer(FixedState& gl) {
    Renderer& r = gl.renderer;
    if (!r.ready) return;
    deleteAllLists(gl);
    for (StreamSlot& slot : r.slots) {
        emscripten_glDeleteBuffers(1, &slot.vertexBuffer);
        emscripten_glDeleteBuffers(1, &slot.indexBuffer);
    }
    r.slots.clear();
    emscripten_glDeleteProgram(r.program);
    r.ready = false;
}

// For a context that is already gone: it makes no GL calls and only forgets names. Draws do
// nothing until rebuildRenderer has succeeded.
void loseRenderer(FixedState& gl) {
    Renderer& r = gl.renderer;
    r.ready = false;
    // The names died with the context; the vertices stay with their lists.
    r.slots.clear();
    r.strings.clear();
    // Zero marks a list as having no buffers, so a later deleteListBuffers does not delete by a
    // dead name.
    for (DisplayList& list : gl.lists) {
        list.vertexBuffer = 0;
        list.indexBuffer = 0;
    }
}

// Brings a fresh WebGL context to the state remembered in gl: first the program, then the fixed
// settings, then the buffers of the defined lists. Matrices, lights and materials are not sent
// here; sendUniforms does that at the next draw.
bool rebuildRenderer(FixedState& gl) {
    GLint viewport[4];
    // Saved because prepareRenderer overwrites gl.viewport with the new context's own, while the
    // program still expects the one it set.
    std::memcpy(viewport, gl.viewport, sizeof viewport);
    if (!prepareRenderer(gl)) return false;
    std::memcpy(gl.viewport, viewport, sizeof viewport);
    emscripten_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Both tests start out disabled in a new context, so only the enabled ones need a call.
    if (gl.depthTest) emscripten_glEnable(GL_DEPTH_TEST);
    if (gl.cullFace) emscripten_glEnable(GL_CULL_FACE);
    emscripten_glClearColor(gl.clearColour[0], gl.clearColour[1], gl.clearColour[2],
                            gl.clearColour[3]);
    emscripten_glClearDepthf(gl.clearDepth);
    emscripten_glDepthFunc(gl.depthFunc);
    emscripten_glDepthMask(gl.depthMask ? GL_TRUE : GL_FALSE);
    emscripten_glCullFace(gl.cullFaceMode);
    emscripten_glFrontFace(gl.frontFace);
    emscripten_glLineWidth(gl.lineWidth);
    for (DisplayList& list : gl.lists) {
        if (list.defined) uploadList(gl, list);
    }
    return true;
}

// Writes new names over the old ones, so the list must have no live buffers at this point. A list
// without vertices, or one compiled while the renderer is not ready, keeps its names as they are;
// rebuildRenderer uploads the latter later from the vertices the list holds.
void uploadList(FixedState& gl, DisplayList& list) {
    if (!gl.renderer.ready || list.vertices.empty()) return;
    emscripten_glGenBuffers(1, &list.vertexBuffer);
    emscripten_glGenBuffers(1, &list.indexBuffer);
    // Going through bindBuffers keeps the remembered names in step with what is bound.
    bindBuffers(gl.renderer, list.vertexBuffer, list.indexBuffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<long>(list.vertices.size() * sizeof(Vertex)),
                            list.vertices.data(), GL_STATIC_DRAW);
    if (!list.indices.empty()) {
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                static_cast<long>(list.indices.size() * sizeof(std::uint16_t)),
                                list.indices.data(), GL_STATIC_DRAW);
    }
}

void deleteListBuffers(DisplayList& list) {
    // Zero means no buffer. The names are cleared after the deletion, so a second call deletes
    // nothing.
    if (list.vertexBuffer != 0) emscripten_glDeleteBuffers(1, &list.vertexBuffer);
    if (list.indexBuffer != 0) emscripten_glDeleteBuffers(1, &list.indexBuffer);
    list.vertexBuffer = 0;
    list.indexBuffer = 0;
    if (FixedState* gl = current()) {
        // A name WebGL may hand out again must not be taken for still bound.
        gl->renderer.boundVertexBuffer = 0;
        gl->renderer.boundIndexBuffer = 0;
    }
}

// Has to be called once a frame is finished, so that the next frame's first batch meets slot 0
// again and can find its data unchanged. Without it the batches would move on to ever later slots
// and end up sharing the last.
void frameShown(FixedState& gl) { gl.renderer.nextSlot = 0; }

// Binds the vertices, sets the attributes and uniforms, then issues one draw. A vertexBuffer of 0
// means the batch is streamed from the arrays given. Only vertexCount vertices are then sent, from
// the start of the array, so firstVertex must be 0. With a buffer of its own, the batch's offsets
// count from the start of that buffer.
void drawBatch(FixedState& gl, const Batch& batch, const Vertex* vertices,
               const std::uint16_t* indices, std::size_t indexCount, GLuint vertexBuffer,
               GLuint indexBuffer) {
    Renderer& r = gl.renderer;
    if (!r.ready) return;
    if (vertexBuffer == 0) {
        bindStreamed(r, vertices, batch.vertexCount, indices, indexCount);
    } else {
        bindBuffers(r, vertexBuffer, indexBuffer);
    }
    // A batch that set no normals takes the current one for all its vertices: with the array
    // disabled, GL reads the constant attribute instead. For a list this is the normal at the time
    // of drawing, not of compiling. Colours below work the same way.
    if (batch.ownNormals) {
        emscripten_glEnableVertexAttribArray(r.attribNormal);
    } else {
        emscripten_glDisableVertexAttribArray(r.attribNormal);
        emscripten_glVertexAttrib3fv(r.attribNormal, gl.normal);
    }
    if (batch.ownColours) {
        emscripten_glEnableVertexAttribArray(r.attribColour);
    } else {
        emscripten_glDisableVertexAttribArray(r.attribColour);
        emscripten_glVertexAttrib4fv(r.attribColour, gl.colour);
    }
    // Sent at the draw, not when the state calls are made, so any number of changes between two
    // draws costs one upload at most.
    sendUniforms(gl, batch.mode == GL_POINTS);

    const GLint first = static_cast<GLint>(batch.firstVertex);
    const GLsizei count = static_cast<GLsizei>(batch.vertexCount);
    switch (batch.mode) {
        // Points and lines need no indices; WebGL has these modes itself and draws them straight
        // from the vertices.
        case GL_POINTS:
        case GL_LINES:
        case GL_LINE_STRIP:
        case GL_LINE_LOOP: emscripten_glDrawArrays(batch.mode, first, count); return;
        default: break;
    }
    // Polygons are not sorted into front and back faces: the front's mode
    // draws them all.
    if (gl.polygonModeFront != gl.polygonModeBack) {
        reportUnsupported("glPolygonMode", "front and back faces in different modes, e.g.",
                          gl.polygonModeBack);
    }
    // WebGL has no polygon mode, so outlines are drawn from the batch's edge indices, taken in
    // pairs as separate lines, and filled polygons from its triangle indices.
    if (gl.polygonModeFront == GL_LINE) {
        if (batch.edgeCount == 0) return;
        // With an index buffer bound, the last argument is an offset in bytes, not a pointer: a
        // firstEdge of 36 gives 36 * 2 = 72.
        emscripten_glDrawElements(GL_LINES, static_cast<GLsizei>(batch.edgeCount), GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(batch.firstEdge * sizeof(std::uint16_t)));
    } else {
        if (batch.fillCount == 0) return;
        emscripten_glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.fillCount), GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(batch.firstFill * sizeof(std::uint16_t)));
    }
}

}  // namespace web_gl
