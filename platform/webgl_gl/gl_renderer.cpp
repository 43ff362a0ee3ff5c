// The GL subset's WebGL side: the programs that do the fixed-function
// vertex work (transform, lighting, point size), one for each kind of draw,
// the buffers, and the draw of one batch with the state of the moment.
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
// [X] draws kept until a flush, so that all the vertices that changed since
//     the last one reach WebGL in one upload; gathered strings of triangles
//     kept with them, positions alone where their normal is one
// [X] points put where GL 1.1 puts them, whole pixels of the rounded size
// [X] only the uniforms that changed since the last draw are sent
// [ ] anything per fragment: fog, textures, alpha test
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/webgl_gl/fixed_function.h"
#include "platform/webgl_gl/webgl.h"

namespace web_gl {

namespace {

constexpr int kValueCount = 13;  // vec4s in uValues
static_assert(sizeof(PendingDraw::values) == sizeof(float) * kValueCount * 4, "uValues as kept");
// Immediate batches kept by their place in a frame; a frame with more sends
// the rest through the last place.
constexpr std::size_t kMaxStreamSlots = 64;
// The index patterns start long enough for a sphere's strips of up to 500
// slices, and grow by doubling.
constexpr std::uint32_t kFirstPatternCapacity = 1024;
constexpr std::uint32_t kMaxPatternCapacity = 0x10000;
// The modes with an index pattern; a polygon is filled as a fan and its
// edges are a line loop.
constexpr GLenum kPatternModes[5] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,
                                     GL_QUAD_STRIP};

const char kVertexShader[] = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec4 aColour;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
// Made as one program per kind of draw: LIGHTING and POINTS are defined as
// 0 or 1 before this text, as the draw's state has lighting on and draws
// points (uValues[0].x and uValues[6].z).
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
#if POINTS
    if (gl_Position.w > 0.0) {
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
#endif
#if !LIGHTING
    vColour = aColour;
#else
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
#endif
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

GLuint compile(GLenum type, const char* prefix, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    const char* parts[2] = {prefix, source};
    emscripten_glShaderSource(shader, 2, parts, nullptr);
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

void bindVertices(Renderer& r, GLuint buffer, std::uint32_t offset, bool compact) {
    if (r.boundVertexBuffer != buffer) {
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
        r.boundVertexBuffer = buffer;
    } else if (r.boundVertexOffset == offset && r.boundCompact == compact) {
        return;
    }
    r.boundVertexOffset = offset;
    r.boundCompact = compact;
    const auto at = [offset](std::size_t field) {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset + field));
    };
    if (compact) {
        emscripten_glVertexAttribPointer(r.attribPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), at(0));
        return;
    }
    const GLsizei stride = sizeof(Vertex);
    emscripten_glVertexAttribPointer(r.attribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                                     at(offsetof(Vertex, position)));
    emscripten_glVertexAttribPointer(r.attribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                                     at(offsetof(Vertex, normal)));
    emscripten_glVertexAttribPointer(r.attribColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                     at(offsetof(Vertex, colour)));
}

void bindIndices(Renderer& r, GLuint buffer) {
    if (r.boundIndexBuffer == buffer) return;
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    r.boundIndexBuffer = buffer;
}

bool sameData(const std::vector<Vertex>& kept, const Vertex* vertices, std::size_t count) {
    return kept.size() == count && std::memcmp(kept.data(), vertices, count * sizeof(Vertex)) == 0;
}

// The lighting and point state as the shader's uValues take it.
void fillValues(const FixedState& gl, bool points, float* values) {
    std::memset(values, 0, sizeof(float) * kValueCount * 4);
    const int lightIndex = [&gl] {
        for (int i = 0; i < kLights; ++i) {
            if (gl.lights[i].enabled) return i;
        }
        return -1;
    }();
    values[0] = gl.lighting ? 1.0f : 0.0f;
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
    for (int i = 0; i < 4; ++i) values[48 + i] = static_cast<float>(gl.viewport[i]);
    if (lightIndex >= 0) {
        const Light& light = gl.lights[lightIndex];
        copy4(values + 28, light.ambient);
        copy4(values + 32, light.diffuse);
        copy4(values + 36, light.specular);
        copy4(values + 40, light.position);
        std::memcpy(values + 44, light.attenuation, sizeof light.attenuation);
    }
}

// The program for the draw's kind, in use.
VertexProgram& useProgramFor(Renderer& r, const PendingDraw& draw) {
    const int index = (draw.values[0] != 0.0f ? 2 : 0) + (draw.values[26] != 0.0f ? 1 : 0);
    if (r.usedProgram != index) {
        emscripten_glUseProgram(r.programs[index].program);
        r.usedProgram = index;
    }
    return r.programs[index];
}

void sendUniforms(Renderer& r, const PendingDraw& draw) {
    VertexProgram& p = useProgramFor(r, draw);
    UniformCache& cache = p.cache;
    if (!cache.valid || std::memcmp(cache.modelView, draw.modelView, sizeof draw.modelView) != 0) {
        std::memcpy(cache.modelView, draw.modelView, sizeof draw.modelView);
        emscripten_glUniformMatrix4fv(p.uniformModelView, 1, GL_FALSE, draw.modelView);
        Matrix mv;
        std::memcpy(mv.m, draw.modelView, sizeof mv.m);
        normalMatrix(mv, cache.normalMatrix);
        emscripten_glUniformMatrix3fv(p.uniformNormalMatrix, 1, GL_FALSE, cache.normalMatrix);
    }
    if (!cache.valid || std::memcmp(cache.projection, draw.projection, sizeof draw.projection) != 0) {
        std::memcpy(cache.projection, draw.projection, sizeof draw.projection);
        emscripten_glUniformMatrix4fv(p.uniformProjection, 1, GL_FALSE, draw.projection);
    }
    if (!cache.valid || std::memcmp(cache.values, draw.values, sizeof draw.values) != 0) {
        std::memcpy(cache.values, draw.values, sizeof draw.values);
        emscripten_glUniform4fv(p.uniformValues, kValueCount, draw.values);
    }
    cache.valid = true;
}

void makeDraw(const PendingDraw& draw, Renderer& r) {
    bindVertices(r, draw.vertexBuffer, draw.vertexOffset, draw.compact);
    if (draw.ownNormals) {
        emscripten_glEnableVertexAttribArray(r.attribNormal);
    } else {
        emscripten_glDisableVertexAttribArray(r.attribNormal);
        emscripten_glVertexAttrib3fv(r.attribNormal, draw.normal);
    }
    if (draw.ownColours) {
        emscripten_glEnableVertexAttribArray(r.attribColour);
    } else {
        emscripten_glDisableVertexAttribArray(r.attribColour);
        emscripten_glVertexAttrib4fv(r.attribColour, draw.colour);
    }
    sendUniforms(r, draw);
    if (draw.indexBuffer == 0) {
        emscripten_glDrawArrays(draw.primitive, static_cast<GLint>(draw.first),
                                static_cast<GLsizei>(draw.count));
        return;
    }
    bindIndices(r, draw.indexBuffer);
    emscripten_glDrawElements(draw.primitive, static_cast<GLsizei>(draw.count), GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(draw.first)));
}

// A draw of now's state; the caller says what it draws from.
PendingDraw& newDraw(FixedState& gl, GLenum primitive, bool points) {
    std::vector<PendingDraw>& pending = gl.renderer.pending;
    pending.emplace_back();
    PendingDraw& draw = pending.back();
    draw.primitive = primitive;
    draw.compact = false;
    draw.indexBuffer = 0;
    draw.ownNormals = true;
    draw.ownColours = true;
    std::memcpy(draw.normal, gl.normal, sizeof draw.normal);
    std::memcpy(draw.colour, gl.colour, sizeof draw.colour);
    std::memcpy(draw.modelView, gl.modelView[gl.modelViewTop].m, sizeof draw.modelView);
    std::memcpy(draw.projection, gl.projection[gl.projectionTop].m, sizeof draw.projection);
    fillValues(gl, points, draw.values);
    return draw;
}

// Polygons are not sorted into front and back faces: the front's mode draws
// them all. True for line mode (the polygons' edges).
bool drawsEdges(const FixedState& gl) {
    if (gl.polygonModeFront != gl.polygonModeBack) {
        reportUnsupported("glPolygonMode", "front and back faces in different modes, e.g.",
                          gl.polygonModeBack);
    }
    return gl.polygonModeFront == GL_LINE;
}

bool isLineOrPoint(GLenum mode) {
    return mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

void releasePlace(Renderer& r, VertexPlace& place) {
    if (place.arena >= 0) --r.arenas[static_cast<std::size_t>(place.arena)].users;
    place.arena = -1;
}

// Makes `place` the end of the vertices the next flush sends, in an arena
// that holds no kept vertices and that no draw since the last flush reads;
// the caller appends the vertices to `staging`.
void beginStage(Renderer& r, VertexPlace& place) {
    if (r.stagingArena < 0) {
        for (std::size_t i = 0; i < r.arenas.size(); ++i) {
            if (r.arenas[i].users == 0 && r.arenas[i].lastDrawn != r.flushes) {
                r.stagingArena = static_cast<int>(i);
                break;
            }
        }
        if (r.stagingArena < 0) {
            Arena arena = {};
            arena.lastDrawn = r.flushes - 1;
            emscripten_glGenBuffers(1, &arena.buffer);
            r.arenas.push_back(arena);
            r.stagingArena = static_cast<int>(r.arenas.size() - 1);
        }
    }
    releasePlace(r, place);
    place.arena = r.stagingArena;
    place.offset = static_cast<std::uint32_t>(r.staging.size());
    ++r.arenas[static_cast<std::size_t>(r.stagingArena)].users;
}

void stage(Renderer& r, const void* bytes, std::size_t size, VertexPlace& place) {
    beginStage(r, place);
    const std::uint8_t* from = static_cast<const std::uint8_t*>(bytes);
    r.staging.insert(r.staging.end(), from, from + size);
}

// The buffer of a place to draw from, marked as read until the next flush.
GLuint drawnFrom(Renderer& r, const VertexPlace& place) {
    Arena& arena = r.arenas[static_cast<std::size_t>(place.arena)];
    arena.lastDrawn = r.flushes;
    return arena.buffer;
}

// The counts of a mode's fill and edge indices for `n` vertices, as
// polygonIndices makes them.
void patternCounts(GLenum mode, std::uint32_t n, std::uint32_t& fill, std::uint32_t& edges) {
    std::uint32_t triangles = 0;
    std::uint32_t quads = 0;
    switch (mode) {
        case GL_TRIANGLES: triangles = n / 3; break;
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
        case GL_POLYGON: triangles = n >= 3 ? n - 2 : 0; break;
        case GL_QUADS: quads = n / 4; break;
        case GL_QUAD_STRIP: quads = n >= 4 ? (n - 2) / 2 : 0; break;
        default: break;
    }
    fill = 3 * triangles + 6 * quads;
    edges = 6 * triangles + 8 * quads;
}

int patternIndex(GLenum mode) {
    if (mode == GL_POLYGON) mode = GL_TRIANGLE_FAN;
    for (int i = 0; i < 5; ++i) {
        if (kPatternModes[i] == mode) return i;
    }
    return -1;
}

// Makes the patterns long enough for `count` vertices. Growing moves them,
// so the draws made with them so far are flushed first.
bool ensurePatterns(FixedState& gl, std::uint32_t count) {
    Renderer& r = gl.renderer;
    if (count <= r.patternCapacity) return true;
    if (count > kMaxPatternCapacity) return false;
    flushDraws(gl);
    std::uint32_t capacity = r.patternCapacity == 0 ? kFirstPatternCapacity : r.patternCapacity;
    while (capacity < count) capacity *= 2;
    std::vector<std::uint16_t> all;
    std::vector<std::uint16_t> fill;
    std::vector<std::uint16_t> edges;
    for (int i = 0; i < 5; ++i) {
        fill.clear();
        edges.clear();
        // Indices stop at 0xFFFF: the last vertex of the largest capacity is never drawn.
        polygonIndices(kPatternModes[i], 0, std::min(capacity, kMaxPatternCapacity - 1), fill, edges);
        r.patternOffset[2 * i] = static_cast<std::uint32_t>(all.size() * sizeof(std::uint16_t));
        all.insert(all.end(), fill.begin(), fill.end());
        r.patternOffset[2 * i + 1] = static_cast<std::uint32_t>(all.size() * sizeof(std::uint16_t));
        all.insert(all.end(), edges.begin(), edges.end());
    }
    if (r.patternBuffer == 0) emscripten_glGenBuffers(1, &r.patternBuffer);
    bindIndices(r, r.patternBuffer);
    emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<long>(all.size() * sizeof(std::uint16_t)),
                            all.data(), GL_STATIC_DRAW);
    r.patternCapacity = capacity;
    return true;
}

// What a batch of `mode` with `count` vertices from `vertexBuffer` draws
// with the patterns: true if it draws anything.
bool drawWithPatterns(FixedState& gl, PendingDraw& draw, GLenum mode, std::uint32_t count) {
    Renderer& r = gl.renderer;
    std::uint32_t fill = 0;
    std::uint32_t edges = 0;
    patternCounts(mode, count, fill, edges);
    const bool lines = drawsEdges(gl);
    if (lines && mode == GL_POLYGON) {
        draw.primitive = GL_LINE_LOOP;
        draw.first = 0;
        draw.count = count;
        return count > 0;
    }
    const int pattern = patternIndex(mode);
    draw.primitive = lines ? GL_LINES : GL_TRIANGLES;
    draw.indexBuffer = r.patternBuffer;
    draw.first = r.patternOffset[2 * pattern + (lines ? 1 : 0)];
    draw.count = lines ? edges : fill;
    return draw.count > 0;
}

// The program of one kind of draw, linked; 0 if it failed (said).
GLuint linkProgram(bool lighting, bool points) {
    const char* prefix = lighting ? (points ? "#define LIGHTING 1\n#define POINTS 1\n"
                                            : "#define LIGHTING 1\n#define POINTS 0\n")
                                  : (points ? "#define LIGHTING 0\n#define POINTS 1\n"
                                            : "#define LIGHTING 0\n#define POINTS 0\n");
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, prefix, kVertexShader);
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, "", kFragmentShader);
    if (vertexShader == 0 || fragmentShader == 0) {
        if (vertexShader != 0) emscripten_glDeleteShader(vertexShader);
        if (fragmentShader != 0) emscripten_glDeleteShader(fragmentShader);
        return 0;
    }
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertexShader);
    emscripten_glAttachShader(program, fragmentShader);
    emscripten_glBindAttribLocation(program, 0, "aPosition");
    emscripten_glBindAttribLocation(program, 1, "aNormal");
    emscripten_glBindAttribLocation(program, 2, "aColour");
    emscripten_glLinkProgram(program);
    emscripten_glDeleteShader(vertexShader);
    emscripten_glDeleteShader(fragmentShader);
    GLint ok = 0;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = "";
        emscripten_glGetProgramInfoLog(program, sizeof log, nullptr, log);
        reportFailure("WebGL", log);
        emscripten_glDeleteProgram(program);
        return 0;
    }
    return program;
}

void deletePrograms(Renderer& r) {
    for (VertexProgram& p : r.programs) {
        if (p.program != 0) emscripten_glDeleteProgram(p.program);
        p.program = 0;
    }
}

}  // namespace

bool prepareRenderer(FixedState& gl) {
    Renderer& r = gl.renderer;
    r = Renderer{};
    r.stagingArena = -1;
    r.usedProgram = -1;
    for (int i = 0; i < kVertexPrograms; ++i) {
        VertexProgram& p = r.programs[i];
        p.program = linkProgram(i >= 2, i % 2 == 1);
        if (p.program == 0) {
            deletePrograms(r);
            return false;
        }
        p.uniformModelView = emscripten_glGetUniformLocation(p.program, "uModelView");
        p.uniformProjection = emscripten_glGetUniformLocation(p.program, "uProjection");
        p.uniformNormalMatrix = emscripten_glGetUniformLocation(p.program, "uNormalMatrix");
        p.uniformValues = emscripten_glGetUniformLocation(p.program, "uValues");
    }
    r.attribPosition = 0;
    r.attribNormal = 1;
    r.attribColour = 2;
    emscripten_glEnableVertexAttribArray(r.attribPosition);
    emscripten_glGetIntegerv(GL_VIEWPORT, gl.viewport);
    r.ready = true;
    ensurePatterns(gl, kFirstPatternCapacity);
    return true;
}

void releaseRenderer(FixedState& gl) {
    Renderer& r = gl.renderer;
    if (!r.ready) return;
    // The context is going: what it has not drawn is never shown.
    r.pending.clear();
    r.staging.clear();
    deleteAllLists(gl);
    r.slots.clear();
    for (Arena& arena : r.arenas) emscripten_glDeleteBuffers(1, &arena.buffer);
    r.arenas.clear();
    if (r.patternBuffer != 0) emscripten_glDeleteBuffers(1, &r.patternBuffer);
    r.patternBuffer = 0;
    deletePrograms(r);
    r.ready = false;
}

void loseRenderer(FixedState& gl) {
    Renderer& r = gl.renderer;
    r.ready = false;
    // The names died with the context; the vertices stay with their lists.
    r.pending.clear();
    r.staging.clear();
    r.slots.clear();
    r.strings.clear();
    r.arenas.clear();
    r.stagingArena = -1;
    r.patternBuffer = 0;
    r.patternCapacity = 0;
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

void flushDraws(FixedState& gl) {
    Renderer& r = gl.renderer;
    if (!r.ready || r.pending.empty()) return;
    if (!r.staging.empty()) {
        Arena& arena = r.arenas[static_cast<std::size_t>(r.stagingArena)];
        bindVertices(r, arena.buffer, 0, false);
        const std::uint32_t size = static_cast<std::uint32_t>(r.staging.size());
        if (size > arena.capacity) {
            emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<long>(size), r.staging.data(),
                                    GL_DYNAMIC_DRAW);
            arena.capacity = size;
        } else {
            emscripten_glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<long>(size), r.staging.data());
        }
        r.staging.clear();
    }
    r.stagingArena = -1;
    for (const PendingDraw& draw : r.pending) makeDraw(draw, r);
    r.pending.clear();
    ++r.flushes;
}

void uploadList(FixedState& gl, DisplayList& list) {
    Renderer& r = gl.renderer;
    if (!r.ready || list.vertices.empty()) return;
    emscripten_glGenBuffers(1, &list.vertexBuffer);
    emscripten_glGenBuffers(1, &list.indexBuffer);
    bindVertices(r, list.vertexBuffer, 0, false);
    bindIndices(r, list.indexBuffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<long>(list.vertices.size() * sizeof(Vertex)),
                            list.vertices.data(), GL_STATIC_DRAW);
    if (!list.indices.empty()) {
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                static_cast<long>(list.indices.size() * sizeof(std::uint16_t)),
                                list.indices.data(), GL_STATIC_DRAW);
    }
}

void deleteListBuffers(DisplayList& list) {
    if (list.vertexBuffer == 0 && list.indexBuffer == 0) return;
    FixedState* gl = current();
    // Draws still to be made from them are made first.
    if (gl != nullptr) flushDraws(*gl);
    if (list.vertexBuffer != 0) emscripten_glDeleteBuffers(1, &list.vertexBuffer);
    if (list.indexBuffer != 0) emscripten_glDeleteBuffers(1, &list.indexBuffer);
    list.vertexBuffer = 0;
    list.indexBuffer = 0;
    if (gl != nullptr) {
        // A name WebGL may hand out again must not be taken for still bound.
        gl->renderer.boundVertexBuffer = 0;
        gl->renderer.boundIndexBuffer = 0;
    }
}

void frameShown(FixedState& gl) {
    flushDraws(gl);
    gl.renderer.nextSlot = 0;
}

void drawBatch(FixedState& gl, const Batch& batch, GLuint vertexBuffer, GLuint indexBuffer) {
    if (!gl.renderer.ready || vertexBuffer == 0) return;
    const bool points = batch.mode == GL_POINTS;
    if (isLineOrPoint(batch.mode)) {
        PendingDraw& draw = newDraw(gl, batch.mode, points);
        draw.first = batch.firstVertex;
        draw.count = batch.vertexCount;
    } else {
        const bool lines = drawsEdges(gl);
        const std::uint32_t count = lines ? batch.edgeCount : batch.fillCount;
        if (count == 0) return;
        PendingDraw& draw = newDraw(gl, lines ? GL_LINES : GL_TRIANGLES, false);
        draw.indexBuffer = indexBuffer;
        draw.first = (lines ? batch.firstEdge : batch.firstFill) * sizeof(std::uint16_t);
        draw.count = count;
    }
    PendingDraw& draw = gl.renderer.pending.back();
    draw.vertexBuffer = vertexBuffer;
    draw.vertexOffset = 0;
    draw.ownNormals = batch.ownNormals;
    draw.ownColours = batch.ownColours;
}

void drawImmediate(FixedState& gl, GLenum mode, const std::vector<Vertex>& vertices) {
    Renderer& r = gl.renderer;
    if (!r.ready || vertices.empty()) return;
    const std::uint32_t count = static_cast<std::uint32_t>(vertices.size());
    if (!isLineOrPoint(mode) && !ensurePatterns(gl, count)) return;
    if (r.nextSlot == r.slots.size() && r.slots.size() < kMaxStreamSlots) {
        r.slots.emplace_back();
        r.slots.back().place.arena = -1;
    }
    StreamSlot& slot = r.slots[std::min(r.nextSlot, r.slots.size() - 1)];
    ++r.nextSlot;
    if (slot.place.arena < 0 || !sameData(slot.vertices, vertices.data(), count)) {
        slot.vertices.assign(vertices.begin(), vertices.end());
        stage(r, vertices.data(), count * sizeof(Vertex), slot.place);
        slot.place.count = count;
    }
    PendingDraw& draw = newDraw(gl, mode, mode == GL_POINTS);
    draw.vertexBuffer = drawnFrom(r, slot.place);
    draw.vertexOffset = slot.place.offset;
    draw.first = 0;
    draw.count = count;
    if (!isLineOrPoint(mode) && !drawWithPatterns(gl, draw, mode, count)) r.pending.pop_back();
}

bool placeString(FixedState& gl, PlayedString& string, const std::vector<Vertex>& triangles) {
    Renderer& r = gl.renderer;
    const std::uint32_t count = static_cast<std::uint32_t>(triangles.size());
    if (!r.ready || count == 0 || !ensurePatterns(gl, count)) return false;
    VertexPlace& place = string.place;
    place.count = count;
    place.compact = true;
    std::memcpy(place.normal, triangles[0].normal, sizeof place.normal);
    for (const Vertex& v : triangles) {
        if (std::memcmp(v.normal, place.normal, sizeof place.normal) != 0) place.compact = false;
    }
    if (!place.compact) {
        stage(r, triangles.data(), count * sizeof(Vertex), place);
        return true;
    }
    beginStage(r, place);
    const std::size_t start = r.staging.size();
    r.staging.resize(start + count * sizeof triangles[0].position);
    std::uint8_t* to = r.staging.data() + start;
    for (const Vertex& v : triangles) {
        std::memcpy(to, v.position, sizeof v.position);
        to += sizeof v.position;
    }
    return true;
}

void drawPlacedString(FixedState& gl, const PlayedString& string) {
    Renderer& r = gl.renderer;
    const VertexPlace& place = string.place;
    if (!r.ready || place.arena < 0) return;
    const bool lines = drawsEdges(gl);
    PendingDraw& draw = newDraw(gl, lines ? GL_LINES : GL_TRIANGLES, false);
    draw.vertexBuffer = drawnFrom(r, place);
    draw.vertexOffset = place.offset;
    draw.compact = place.compact;
    draw.ownNormals = !place.compact;
    if (place.compact) std::memcpy(draw.normal, place.normal, sizeof draw.normal);
    // A string takes the colour current when it is drawn.
    draw.ownColours = false;
    if (lines) {
        // Each triangle's three sides, as the glyph lists' own edges are.
        draw.indexBuffer = r.patternBuffer;
        draw.first = r.patternOffset[1];
        draw.count = 2 * place.count;
    } else {
        // Triangles in order need no indices.
        draw.first = 0;
        draw.count = place.count;
    }
}

void releaseString(FixedState& gl, PlayedString& string) {
    releasePlace(gl.renderer, string.place);
    deleteListBuffers(string.merged);
}

}  // namespace web_gl
