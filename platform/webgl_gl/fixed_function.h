// The GL 1.1 subset over WebGL, a GL implementation of its own: the records
// of one GL context and the calls the gl_*.cpp files make on each other. The
// browser driver (platform/web) makes its contexts and says which is
// current; nothing here knows the window system above it.
//
// Exactly the fixed-function GL that Orvanth draws with, no more: immediate
// mode and display lists, the two matrix stacks, depth test, one positional
// or directional light with attenuation, materials and colour material,
// smooth shading, polygon modes (lines as the polygons' edges), point size,
// glPushAttrib/glPopAttrib for the list base, and GLU's perspective and
// sphere (glu.cpp). Every vertex is lit as the fixed-function pipeline lights
// it (per vertex, in eye space, infinite viewer), in a WebGL 1 shader.
//
// Any other call of the GL 1.1 API, or a value of a call of the subset that
// is not in it, is written once to the console's error stream with its name
// (reportUnsupported) and otherwise ignored. GL 1.1 calls that the subset
// does not define at all fail the link instead; those that are WebGL calls
// too (glScissor, glBlendFunc, ...) reach WebGL as they are, at once. Draws
// wait for a flush (gl_renderer.cpp), so such a call would come before draws
// made ahead of it: the ones that matter without a capability the subset
// never enables (glColorMask) are the subset's own, and flush first.
//
// The files: gl_state.cpp (the current context, capabilities, light,
// material, the small state calls, queries), gl_passthrough.cpp (the calls
// that go straight to WebGL), gl_errors.cpp (reports and GL errors),
// gl_matrices.cpp (matrix stacks), gl_vertices.cpp
// (glBegin/glEnd and the vertex attributes, the polygons' triangles and
// edges), gl_lists.cpp (display lists), gl_renderer.cpp (the WebGL program,
// buffers and draws), glu.cpp.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <vector>

#include "platform/gl.h"

namespace web_gl {

struct Matrix {
    float m[16];  // column by column, as GL keeps it
};

Matrix identity();
Matrix multiply(const Matrix& a, const Matrix& b);
// The inverse transpose of the upper 3 x 3, for normals (column-major 3 x 3).
void normalMatrix(const Matrix& modelView, float out[9]);

constexpr int kModelViewDepth = 32;
constexpr int kProjectionDepth = 4;
constexpr int kAttribDepth = 16;
constexpr int kLights = 8;

struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t colour[4];
};

// One glBegin/glEnd: its vertices, and the index lists that draw it
// filled (triangles) or in line mode (the polygons' edges). Points and
// lines draw their vertices as they are.
struct Batch {
    GLenum mode;               // as given to glBegin
    std::uint32_t firstVertex;
    std::uint32_t vertexCount;
    std::uint32_t firstFill;   // in indices
    std::uint32_t fillCount;
    std::uint32_t firstEdge;
    std::uint32_t edgeCount;
    // In a display list: whether glNormal/glColor came between glBegin and
    // glEnd. If not, the vertices take the current normal or colour of the
    // moment the list runs, as in GL.
    bool ownNormals;
    bool ownColours;
};

bool isPolygon(GLenum mode);

// Appends the triangles and the edges of the polygons of `mode` made of
// `count` vertices numbered from `first`.
void polygonIndices(GLenum mode, std::uint32_t first, std::uint32_t count,
                    std::vector<std::uint16_t>& fill, std::vector<std::uint16_t>& edges);

struct Light {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float position[4];  // in eye space, as transformed when it was set
    float attenuation[3];
    bool enabled;
};

struct Material {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emission[4];
    float shininess;
};

enum class ListOp : std::uint8_t {
    kColour,
    kNormal,
    kMultiply,  // the current matrix times `matrix`
    kLoadIdentity,
    kPushMatrix,
    kPopMatrix,
    kDraw,      // batch `index` of the list
    kCallList,  // list `index`
    kEnable,
    kDisable,
    kPointSize,
};

struct ListCommand {
    ListOp op;
    GLenum value;
    std::uint32_t index;
    float data[16];
};

// A compiled display list: its commands, and the vertices and indices of its
// batches in buffers of their own, uploaded once when the list is ended.
struct DisplayList {
    bool reserved;  // named by glGenLists and not deleted since
    bool defined;   // compiled at least once
    std::vector<ListCommand> commands;
    std::vector<Batch> batches;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    GLuint vertexBuffer;
    GLuint indexBuffer;
};

// Where vertices sent through the frame's upload are: a buffer of the
// renderer's pool (`arena`, -1: none), from a byte offset. Compact vertices
// are positions alone; their normal and colour are the same for all.
struct VertexPlace {
    int arena = -1;
    std::uint32_t offset;
    std::uint32_t count;
    bool compact;
    float normal[3];
};

// An immediate-mode batch of the previous frames, by its place in the
// frame: a steady frame draws the same batches in the same order, so that
// a batch that equals the one drawn at its place before is drawn from where
// its vertices already are, and only a changed one is sent again.
struct StreamSlot {
    std::vector<Vertex> vertices;
    VertexPlace place;
};

// One of the buffers that the changed vertices of a flush go to, in one
// upload; `users` counts the slots and strings whose vertices are in it,
// and a buffer is written again only when none are.
struct Arena {
    GLuint buffer;
    std::uint32_t capacity;  // bytes WebGL holds for it
    int users;
    std::uint64_t lastDrawn;  // the flush that last drew from it (Renderer::flushes)
};

// A draw as it will reach WebGL at the next flush (flushDraws), with the
// state it was made with.
struct PendingDraw {
    GLenum primitive;  // WebGL's
    GLuint vertexBuffer;
    std::uint32_t vertexOffset;  // in bytes
    bool compact;
    GLuint indexBuffer;  // 0: drawn from the vertices in order
    std::uint32_t first;  // the first vertex, or the byte offset of the first index
    std::uint32_t count;
    bool ownNormals;
    bool ownColours;
    float normal[3];
    float colour[4];
    float modelView[16];
    float projection[16];
    float values[52];  // the shader's uValues
};

// A batch gathered into a string, whose indices are renumbered only if the
// string needs them (it is not triangles alone).
struct GatheredBatch {
    const DisplayList* list;
    const Batch* batch;
    std::uint32_t base;  // where its vertices start in the string's
};

// A string of glCallLists gathered into one batch: the polygons of all its
// lists, moved as running them would move each, drawn with one call. What
// running the string leaves behind (the matrix times `advance`, the current
// normal) is done after the draw. Strings whose lists do more than draw
// polygons, set the normal and move (`playable` false) run list by list.
struct PlayedString {
    std::vector<GLuint> names;
    std::uint32_t generation;  // of the lists, when gathered
    std::uint64_t lastUse;
    bool playable;
    // Triangles alone are kept in the frame's arenas (`place`), the rest in
    // buffers of their own (`merged`).
    VertexPlace place;
    DisplayList merged;
    Matrix advance;
    bool setsNormal;
    float normal[3];
};

struct AttribFrame {
    GLbitfield mask;
    GLuint listBase;
};

// The uniforms as last given to the program, so that a draw sends only
// what changed.
struct UniformCache {
    bool valid;
    float modelView[16];
    float projection[16];
    float normalMatrix[9];
    float values[64];
};

// A vertex program made for one kind of draw, lit or not and points or not:
// where the browser runs shaders on the CPU, a program that leaves out what
// its draws never do costs much less per vertex than one that branches.
struct VertexProgram {
    GLuint program;
    GLint uniformModelView;
    GLint uniformProjection;
    GLint uniformNormalMatrix;
    GLint uniformValues;  // vec4 array: the lighting and point state
    UniformCache cache;
};

constexpr int kVertexPrograms = 4;  // lighting (2) times points (1)

struct Renderer {
    bool ready;
    VertexProgram programs[kVertexPrograms];
    int usedProgram;  // the one in use, -1: none yet
    GLint attribPosition;
    GLint attribNormal;
    GLint attribColour;
    GLuint boundVertexBuffer;
    std::uint32_t boundVertexOffset;
    bool boundCompact;
    GLuint boundIndexBuffer;
    std::vector<StreamSlot> slots;
    std::size_t nextSlot;  // the place in this frame of the next immediate batch
    std::vector<PlayedString> strings;
    std::uint64_t uses;
    // The draws since the last flush, and the vertices they send.
    std::vector<PendingDraw> pending;
    std::vector<std::uint8_t> staging;
    std::vector<Arena> arenas;
    int stagingArena;  // the arena the staged vertices go to, -1: none chosen yet
    std::uint64_t flushes;  // counted, to tell the draws of this flush from the earlier
    // The index lists of immediate polygons, the same for every batch of a
    // mode up to `patternCapacity` vertices: one buffer, sent when it grows.
    GLuint patternBuffer;
    std::uint32_t patternCapacity;
    std::uint32_t patternOffset[10];  // bytes: fill and edges of five modes
    // Reused by gathered strings, so that gathering allocates nothing.
    std::vector<Vertex> scratchVertices;
    std::vector<std::uint16_t> scratchFill;
    std::vector<std::uint16_t> scratchEdges;
    std::vector<GatheredBatch> scratchBatches;
};

// The fixed-function state of one context.
struct FixedState {
    GLenum matrixMode;
    Matrix modelView[kModelViewDepth];
    int modelViewTop;
    Matrix projection[kProjectionDepth];
    int projectionTop;

    float colour[4];
    float normal[3];

    bool depthTest;
    bool lighting;
    bool colourMaterial;
    bool normalize;
    Light lights[kLights];
    float modelAmbient[4];
    Material material;
    GLenum colourMaterialMode;
    GLenum polygonModeFront;
    GLenum polygonModeBack;
    float pointSize;
    // The viewport as last set: the shader puts points by it.
    GLint viewport[4];

    // Between glBegin and glEnd: the mode, and the vertices so far.
    bool inBegin;
    GLenum beginMode;
    std::vector<Vertex> pending;
    bool pendingOwnNormals;
    bool pendingOwnColours;
    std::vector<std::uint16_t> scratchFill;
    std::vector<std::uint16_t> scratchEdges;
    std::vector<GLuint> scratchNames;  // of a glCallLists

    // Display lists: slot n - 1 is list n; compiling is the list being made.
    std::vector<DisplayList> lists;
    GLuint compiling;
    // Counts every change of any list: gathered strings older than it are stale.
    std::uint32_t listGeneration;
    float savedColour[4];  // current colour and normal while compiling:
    float savedNormal[3];  // GL_COMPILE leaves them as they were
    GLuint listBase;
    int callDepth;
    AttribFrame attribStack[kAttribDepth];
    int attribTop;

    // What goes straight to WebGL, kept so that a context the browser lost
    // and gave back can be set up as it was.
    float clearColour[4];
    float clearDepth;
    GLenum depthFunc;
    bool depthMask;
    bool cullFace;
    GLenum cullFaceMode;
    GLenum frontFace;
    float lineWidth;

    GLenum error;
    Renderer renderer;
};

}  // namespace web_gl

namespace web_gl {

// One GL context: its WebGL context and the fixed-function state over it.
struct Context {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl;
    bool lost;  // the browser took the WebGL context away, and has not given it back
    FixedState gl;
};

// The context the subset draws with (null: none), and its state. Making one
// current makes its WebGL context current too.
void makeCurrent(Context* context);
Context* currentContext();
FixedState* current();
// One line on the console's error stream: the program, the call and the cause.
void reportFailure(const char* call, const char* cause);
// Sets the defaults of GL 1.1 in a new context's state.
void initialiseState(FixedState& gl);
// Writes "glCall: what (value)" once for each distinct call and value.
void reportUnsupported(const char* call, const char* what, GLenum value);
void reportUnsupportedCall(const char* call);
// Records a GL error, as glGetError will tell it.
void setError(GLenum error);

Matrix& currentMatrix(FixedState& gl);
void multiplyCurrent(FixedState& gl, const Matrix& m);

// gl_renderer.cpp. Draws are kept until a flush (flushDraws), which sends
// the vertices they changed in one upload and then makes the draws in order:
// every call that reaches WebGL otherwise (clears, state, reads, buffers
// deleted, the swap, another context made current) flushes first.
bool prepareRenderer(FixedState& gl);
void releaseRenderer(FixedState& gl);
// The browser took the WebGL context away: nothing is drawn or sent until
// rebuildRenderer, with the context given back, makes the program, the
// buffers of every list and WebGL's own state anew from what the state keeps.
void loseRenderer(FixedState& gl);
bool rebuildRenderer(FixedState& gl);
void flushDraws(FixedState& gl);
// One batch of a compiled list, from the list's buffers.
void drawBatch(FixedState& gl, const Batch& batch, GLuint vertexBuffer, GLuint indexBuffer);
// One glBegin/glEnd outside a list: `mode` and its vertices.
void drawImmediate(FixedState& gl, GLenum mode, const std::vector<Vertex>& vertices);
// Puts a gathered string's triangles (in order, three by three) where the
// next flush sends them; false when the renderer cannot (not ready).
bool placeString(FixedState& gl, PlayedString& string, const std::vector<Vertex>& triangles);
void drawPlacedString(FixedState& gl, const PlayedString& string);
// Lets go of what a string holds: its arena's use, or its own buffers.
void releaseString(FixedState& gl, PlayedString& string);
void uploadList(FixedState& gl, DisplayList& list);
void deleteListBuffers(DisplayList& list);
// The frame has been shown: the next immediate batch is the first of a frame.
void frameShown(FixedState& gl);
// The material's ambient and diffuse follow glColor while colour material is on.
void trackColour(FixedState& gl);

// gl_lists.cpp
bool compilingList(const FixedState& gl);
void recordCommand(FixedState& gl, const ListCommand& command);
// Adds one glBegin/glEnd to the list being compiled, with its triangles and edges.
void recordBatch(FixedState& gl, const Batch& batch, const std::vector<Vertex>& vertices);
void deleteAllLists(FixedState& gl);
// Runs glCallLists' names (list base added) gathered into one draw where the
// lists allow it, else one list after the other.
void callString(FixedState& gl, const std::vector<GLuint>& names);

}  // namespace web_gl
