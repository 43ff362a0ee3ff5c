// Display lists of the GL subset: names, compiling, and running them.
//
// [X] glGenLists, glDeleteLists, glIsList, glNewList with GL_COMPILE,
//     glEndList, glCallList, glCallLists (unsigned byte, unsigned short,
//     int and unsigned int names) and glListBase
// [X] recorded: glBegin/glEnd batches, glColor, glNormal, the matrix calls
//     (glTranslate, glRotate, glScale, glMultMatrix, glLoadIdentity,
//     glPushMatrix, glPopMatrix), glEnable/glDisable, glPointSize and nested
//     glCallList(s); each batch's vertices go to the GPU once, when the list
//     is ended, and are drawn from there every time the list runs
// [X] a glCallLists string of lists that only draw polygons, set the normal
//     and move is gathered once into one batch and drawn with one call, for
//     as long as no list changes
// [ ] GL_COMPILE_AND_EXECUTE; any other call made while compiling runs at
//     once and is reported
// [ ] lists shared between contexts (wglShareLists)
#include <cstring>
#include <utility>
#include <vector>

#include "platform/webgl_gl/drawn_text.h"
#include "platform/webgl_gl/fixed_function.h"

namespace web_gl {

namespace {

// Bounds the nesting in runList and gatherList alike, so a list that calls itself ends after 64
// levels instead of using up the stack.
constexpr int kMaxCallDepth = 64;

// Names count from 1, so name 3 is lists[2] and 0 is never a list. The pointer holds only until
// gl.lists is resized.
DisplayList* listNamed(FixedState& gl, GLuint name) {
    if (name == 0 || name > gl.lists.size()) return nullptr;
    return &gl.lists[name - 1];
}

// Declared early because runCommand and runList call each other for nested lists.
void runList(FixedState& gl, GLuint name);

void runCommand(FixedState& gl, DisplayList& list, const ListCommand& command) {
    switch (command.op) {
        case ListOp::kColour:
            std::memcpy(gl.colour, command.data, sizeof gl.colour);
            trackColour(gl);
            return;
        case ListOp::kNormal: std::memcpy(gl.normal, command.data, sizeof gl.normal); return;
        case ListOp::kMultiply: {
            Matrix m;
            std::memcpy(m.m, command.data, sizeof m.m);
            multiplyCurrent(gl, m);
            return;
        }
        case ListOp::kLoadIdentity: currentMatrix(gl) = identity(); return;
        case ListOp::kPushMatrix: glPushMatrix(); return;
        case ListOp::kPopMatrix: glPopMatrix(); return;
        case ListOp::kDraw: {
            // The index is the batch's position in this list, as recordBatch stored it.
            const Batch& batch = list.batches[command.index];
            drawBatch(gl, batch, list.vertexBuffer, list.indexBuffer);
            return;
        }
        case ListOp::kCallList: runList(gl, command.index); return;
        case ListOp::kEnable: glEnable(command.value); return;
        case ListOp::kDisable: glDisable(command.value); return;
        case ListOp::kPointSize: glPointSize(command.data[0]); return;
    }
}

// Runs a list's commands in order against the current state. An unknown, unfinished or too deeply
// nested list is passed over without an error, and gatherList must treat these the same way for a
// gathered string to match.
void runList(FixedState& gl, GLuint name) {
    DisplayList* list = listNamed(gl, name);
    if (list == nullptr || !list->defined) return;
    if (gl.callDepth >= kMaxCallDepth) return;
    ++gl.callDepth;
    for (const ListCommand& command : list->commands) runCommand(gl, *list, command);
    --gl.callDepth;
}

// Within a list being compiled a call of a list is recorded, not run.
void callList(FixedState& gl, GLuint name) {
    if (compilingList(gl)) {
        ListCommand command = {};
        command.op = ListOp::kCallList;
        command.index = name;
        recordCommand(gl, command);
        return;
    }
    runList(gl, name);
}

// Empties a list but leaves `reserved` alone. The buffers go first, because deleteListBuffers also
// makes the kept draws that still read them.
void clearList(DisplayList& list) {
    deleteListBuffers(list);
    list.defined = false;
    list.commands.clear();
    list.batches.clear();
    list.vertices.clear();
    list.indices.clear();
}

// Gathered strings kept; a frame's text is a few dozen at most.
constexpr std::size_t kMaxStrings = 48;

// The polygons of a string as they are gathered: each list's batches moved
// by the matrix the string has reached (`advance`), their own normals or
// the one the lists set turned with it.
struct Gathering {
    PlayedString& string;
    // These two are the renderer's scratch vectors, reused from string to string to save
    // allocations; their contents last only until the next gathering.
    std::vector<Vertex>& vertices;
    std::vector<GatheredBatch>& batches;
    bool onlyTriangles;  // every batch GL_TRIANGLES: the fill is the vertices in order
    // The normal matrix of the advance last used, kept while the advance
    // only moves (a string's lists advance by translations).
    float linear[9];
    float normals[9];
    bool haveNormals;
};

// Matrices are stored by column, so the bottom row is at 3, 7, 11 and 15. It must be exactly 0, 0,
// 0, 1, because transform works out no w and would misplace the points of a projective matrix.
bool affine(const Matrix& m) {
    return m.m[3] == 0.0f && m.m[7] == 0.0f && m.m[11] == 0.0f && m.m[15] == 1.0f;
}

// A move by 5 along x has m[12] = 5 and takes (1, 2, 3) to (6, 2, 3). `in` and `out` must be
// different arrays, since out[0] is written before in[0] is read for the next row.
void transform(const Matrix& m, const float in[3], float out[3]) {
    for (int row = 0; row < 3; ++row) {
        out[row] = m.m[row] * in[0] + m.m[4 + row] * in[1] + m.m[8 + row] * in[2] + m.m[12 + row];
    }
}

void turn(const float n[9], const float in[3], float out[3]) {
    for (int row = 0; row < 3; ++row) {
        out[row] = n[row] * in[0] + n[3 + row] * in[1] + n[6 + row] * in[2];
    }
}

const float* normalsOf(Gathering& g) {
    const Matrix& a = g.string.advance;
    const float linear[9] = {a.m[0], a.m[1], a.m[2], a.m[4], a.m[5], a.m[6], a.m[8], a.m[9], a.m[10]};
    if (!g.haveNormals || std::memcmp(linear, g.linear, sizeof linear) != 0) {
        std::memcpy(g.linear, linear, sizeof linear);
        normalMatrix(a, g.normals);
        g.haveNormals = true;
    }
    return g.normals;
}

// Appends one batch to the string's vertices, moved to where the string has reached. False gives
// up the whole string, and callString then runs its lists one by one.
bool gatherBatch(Gathering& g, const DisplayList& list, const Batch& batch) {
    PlayedString& string = g.string;
    // A gathered string is drawn in the single colour current at the time, so a batch with colours
    // of its own cannot join.
    if (!isPolygon(batch.mode) || batch.ownColours) return false;
    // With no normal from the batch or an earlier list, the result would hang on the normal
    // current at each call, which a kept string cannot know.
    if (!batch.ownNormals && !string.setsNormal) return false;
    std::vector<Vertex>& vertices = g.vertices;
    // Vertices past the last whole triangle are never drawn: leaving them
    // out keeps the fill of triangles the vertices in order.
    const bool triangles = batch.mode == GL_TRIANGLES;
    // For instance, 8 vertices of GL_TRIANGLES count as 6.
    const std::uint32_t count = triangles ? batch.vertexCount / 3 * 3 : batch.vertexCount;
    g.onlyTriangles = g.onlyTriangles && triangles;
    // Fill and edge indices are 16 bits wide, so a string holds at most 65535 vertices.
    if (vertices.size() + count > 0xFFFF) return false;
    const float* normals = normalsOf(g);
    const std::uint32_t base = static_cast<std::uint32_t>(vertices.size());
    vertices.resize(base + count);
    const Vertex* from = list.vertices.data() + batch.firstVertex;
    // Taken after the resize, which may move the storage.
    Vertex* to = vertices.data() + base;
    float shared[3];
    // string.normal is kept as the list gave it and turned here by the advance of this moment,
    // because GL turns the current normal by the matrix in force at each draw.
    if (!batch.ownNormals) turn(normals, string.normal, shared);
    for (std::uint32_t i = 0; i < count; ++i) {
        transform(string.advance, from[i].position, to[i].position);
        if (batch.ownNormals) {
            turn(normals, from[i].normal, to[i].normal);
        } else {
            std::memcpy(to[i].normal, shared, sizeof shared);
        }
        std::memcpy(to[i].colour, from[i].colour, sizeof to[i].colour);
    }
    // These pointers reach into the lists' own records and are used only within this gathering,
    // while no list can change.
    g.batches.push_back({&list, &batch, base});
    return true;
}

// The fill and edge indices of the gathered batches, renumbered for the
// string's vertices.
void renumberBatches(const std::vector<GatheredBatch>& batches, std::vector<std::uint16_t>& fill,
                     std::vector<std::uint16_t>& edges) {
    fill.clear();
    edges.clear();
    for (const GatheredBatch& gathered : batches) {
        const std::vector<std::uint16_t>& indices = gathered.list->indices;
        const Batch& batch = *gathered.batch;
        const auto renumber = [&](std::uint32_t first, std::uint32_t count,
                                  std::vector<std::uint16_t>& to) {
            for (std::uint32_t i = first; i < first + count; ++i) {
                // The list's indices count from the start of its vertices. With firstVertex 4 and
                // base 10, index 5 becomes 5 - 4 + 10 = 11.
                to.push_back(static_cast<std::uint16_t>(indices[i] - batch.firstVertex + gathered.base));
            }
        };
        renumber(batch.firstFill, batch.fillCount, fill);
        renumber(batch.firstEdge, batch.edgeCount, edges);
    }
}

// Follows the same path as runList, but collects vertices and changes only the string, not the GL
// state. False means something was met that one draw cannot stand for; lists that runList would
// pass over add nothing and count as success.
bool gatherList(FixedState& gl, Gathering& g, GLuint name, int depth) {
    const DisplayList* list = listNamed(gl, name);
    if (list == nullptr || !list->defined) return true;
    if (depth >= kMaxCallDepth) return true;
    PlayedString& string = g.string;
    for (const ListCommand& command : list->commands) {
        switch (command.op) {
            case ListOp::kNormal:
                std::memcpy(string.normal, command.data, sizeof string.normal);
                string.setsNormal = true;
                break;
            case ListOp::kMultiply: {
                Matrix m;
                std::memcpy(m.m, command.data, sizeof m.m);
                if (!affine(m)) return false;
                // The advance builds up across lists: after moves of 5 and 6 along x, the next
                // list's vertices are placed 11 along.
                string.advance = multiply(string.advance, m);
                break;
            }
            case ListOp::kDraw:
                if (!gatherBatch(g, *list, list->batches[command.index])) return false;
                break;
            case ListOp::kCallList:
                if (!gatherList(gl, g, command.index, depth + 1)) return false;
                break;
            // Colours, pushes and pops, enables and the rest change state that a PlayedString does
            // not carry, so the string must be run instead.
            default: return false;
        }
    }
    return true;
}

// Works out everything callString needs: whether the string is playable, its whole advance, the
// last normal set, and its polygons either in a place among the frame's vertices or in `merged`
// with buffers of its own.
void gatherString(FixedState& gl, PlayedString& string) {
    string.advance = identity();
    string.setsNormal = false;
    // A negative arena means no place is held, which is what callString tests.
    string.place.arena = -1;
    Renderer& r = gl.renderer;
    r.scratchVertices.clear();
    r.scratchBatches.clear();
    Gathering g{string, r.scratchVertices, r.scratchBatches, true, {}, {}, false};
    string.playable = true;
    for (GLuint name : string.names) {
        if (!gatherList(gl, g, name, 0)) {
            string.playable = false;
            break;
        }
    }
    // A string that draws nothing, such as blanks, stays playable: its advance still counts.
    if (!string.playable || g.vertices.empty()) return;
    // Triangles go with the frame's other changed vertices, in one upload.
    if (g.onlyTriangles && placeString(gl, string, g.vertices)) return;
    // Reached when the string mixes in other polygon modes or could not be placed. Everything
    // becomes one indexed batch in buffers of its own.
    std::vector<std::uint16_t>& fill = r.scratchFill;
    std::vector<std::uint16_t>& edges = r.scratchEdges;
    renumberBatches(g.batches, fill, edges);
    DisplayList& merged = string.merged;
    Batch batch = {};
    batch.mode = GL_TRIANGLES;
    batch.vertexCount = static_cast<std::uint32_t>(g.vertices.size());
    batch.fillCount = static_cast<std::uint32_t>(fill.size());
    // Fill indices come first and edges after them. Two separate quads give 12 fill and 16 edge
    // indices, so the edges start at 12; firstFill stays 0.
    batch.firstEdge = batch.fillCount;
    batch.edgeCount = static_cast<std::uint32_t>(edges.size());
    // gatherBatch has written a normal into every vertex, even where the list had only set one.
    batch.ownNormals = true;
    batch.ownColours = false;
    merged.batches.push_back(batch);
    merged.vertices = g.vertices;
    merged.indices = fill;
    merged.indices.insert(merged.indices.end(), edges.begin(), edges.end());
    uploadList(gl, merged);
}

// The gathered string for these names, gathered now if it is not kept yet.
PlayedString& stringFor(FixedState& gl, const std::vector<GLuint>& names) {
    // The kept strings are searched one after another. The reference returned lasts only until the
    // next call, which may move or replace the entries.
    std::vector<PlayedString>& strings = gl.renderer.strings;
    PlayedString* oldest = nullptr;
    for (PlayedString& string : strings) {
        // The generation grows with each change to the lists, so a string gathered before a change
        // never matches again and ages until its entry is reused.
        if (string.names == names && string.generation == gl.listGeneration) {
            string.lastUse = ++gl.renderer.uses;
            return string;
        }
        // Remembers the string unused for longest, to be replaced when all places are taken.
        if (oldest == nullptr || string.lastUse < oldest->lastUse) oldest = &string;
    }
    if (strings.size() < kMaxStrings) {
        strings.emplace_back();
        oldest = &strings.back();
    }
    PlayedString& string = *oldest;
    // Must come before the entry is overwritten, or its arena would stay counted as in use and its
    // merged buffers would never be deleted.
    releaseString(gl, string);
    string = PlayedString{};
    string.names = names;
    string.generation = gl.listGeneration;
    string.lastUse = ++gl.renderer.uses;
    gatherString(gl, string);
    return string;
}

}  // namespace

// `compiling` holds the name of the list being made; 0 is free to mean none.
bool compilingList(const FixedState& gl) { return gl.compiling != 0; }

void recordCommand(FixedState& gl, const ListCommand& command) {
    DisplayList* list = listNamed(gl, gl.compiling);
    if (list != nullptr) list->commands.push_back(command);
}

// Adds a batch to the list being compiled: vertices, fill indices and edge indices go to the ends
// of the list's arrays, then a kDraw command points at the batch. Nothing reaches the GPU until
// glEndList.
void recordBatch(FixedState& gl, const Batch& given, const std::vector<Vertex>& vertices) {
    DisplayList* list = listNamed(gl, gl.compiling);
    if (list == nullptr) return;
    // The list's indices are 16 bits. With 65000 vertices held, 600 more would make 65600, so that
    // batch is left out and the rest of the list stays.
    if (list->vertices.size() + vertices.size() > 0xFFFF) {
        reportUnsupported("glEndList", "more vertices in one display list than", 0xFFFF);
        return;
    }
    Batch batch = given;
    batch.firstVertex = 0;
    const std::uint32_t base = static_cast<std::uint32_t>(list->vertices.size());
    list->vertices.insert(list->vertices.end(), vertices.begin(), vertices.end());
    std::vector<std::uint16_t> fillIndices;
    std::vector<std::uint16_t> edgeIndices;
    // Numbered from `base`, so all the list's batches can share one vertex buffer bound at offset
    // 0.
    polygonIndices(batch.mode, base, batch.vertexCount, fillIndices, edgeIndices);
    // Points and lines are drawn from their vertices; keep where they start.
    batch.firstVertex = base;
    // If the list already has 6 indices and a quad is added, its fill starts at 6 and its edges at
    // 12.
    batch.firstFill = static_cast<std::uint32_t>(list->indices.size());
    batch.fillCount = static_cast<std::uint32_t>(fillIndices.size());
    list->indices.insert(list->indices.end(), fillIndices.begin(), fillIndices.end());
    batch.firstEdge = static_cast<std::uint32_t>(list->indices.size());
    batch.edgeCount = static_cast<std::uint32_t>(edgeIndices.size());
    list->indices.insert(list->indices.end(), edgeIndices.begin(), edgeIndices.end());
    ListCommand command = {};
    command.op = ListOp::kDraw;
    // Read before the push, so it is the new batch's own position.
    command.index = static_cast<std::uint32_t>(list->batches.size());
    list->batches.push_back(batch);
    list->commands.push_back(command);
}

// The buffers are deleted through clearList and releaseString before the vectors are emptied,
// since afterwards their names would be lost.
void deleteAllLists(FixedState& gl) {
    for (DisplayList& list : gl.lists) clearList(list);
    gl.lists.clear();
    for (PlayedString& string : gl.renderer.strings) releaseString(gl, string);
    gl.renderer.strings.clear();
    ++gl.listGeneration;
}

// Draws a whole string with one call where it can. While compiling, each name is recorded as a
// separate kCallList; without a ready renderer the lists still run, so their matrix and normal
// changes take effect.
void callString(FixedState& gl, const std::vector<GLuint>& names) {
    if (compilingList(gl) || !gl.renderer.ready) {
        for (GLuint name : names) callList(gl, name);
        return;
    }
    const PlayedString& string = stringFor(gl, names);
    if (!string.playable) {
        for (GLuint name : names) runList(gl, name);
        return;
    }
    if (string.place.arena >= 0) {
        drawPlacedString(gl, string);
    } else if (!string.merged.batches.empty()) {
        drawBatch(gl, string.merged.batches[0], string.merged.vertexBuffer, string.merged.indexBuffer);
    }
    // The matrix and normal are left as running the lists would leave them. This must follow the
    // draw: newDraw copies the current matrix, and the gathered vertices already contain the
    // advances.
    multiplyCurrent(gl, string.advance);
    if (string.setsNormal) std::memcpy(gl.normal, string.normal, sizeof gl.normal);
}

}  // namespace web_gl

using web_gl::FixedState;

// Looks for the first run of free names long enough, then falls back to extending the table. The
// names are only reserved: glIsList stays false for them until a list is compiled.
GLuint glGenLists(GLsizei range) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || range <= 0) return 0;
    const std::size_t wanted = static_cast<std::size_t>(range);
    std::size_t run = 0;
    for (std::size_t i = 0; i < gl->lists.size(); ++i) {
        // Counts the free names in a row that end at this one.
        run = gl->lists[i].reserved ? 0 : run + 1;
        if (run == wanted) {
            for (std::size_t k = i + 1 - wanted; k <= i; ++k) gl->lists[k].reserved = true;
            // With 3 wanted and the run ending at i = 4, slots 2 to 4 are taken and the first name
            // is 3.
            return static_cast<GLuint>(i + 2 - wanted);
        }
    }
    // The free names at the end, and as many new ones as are still missing.
    const std::size_t first = gl->lists.size() - run;
    // With 5 lists, the last 2 free and 3 wanted, `first` is 3, the table grows to 6 and the name
    // returned is 4.
    gl->lists.resize(first + wanted);
    for (std::size_t k = first; k < first + wanted; ++k) gl->lists[k].reserved = true;
    return static_cast<GLuint>(first + 1);
}

// Deleted slots stay in the table so that the other names keep their places. Names in the range
// that do not exist are skipped.
void glDeleteLists(GLuint list, GLsizei range) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || range < 0) return;
    for (GLsizei i = 0; i < range; ++i) {
        const GLuint name = list + static_cast<GLuint>(i);
        if (name == 0 || name > gl->lists.size()) continue;
        web_gl::DisplayList& record = gl->lists[name - 1];
        web_gl::deleteListBuffers(record);
        // Clears `reserved` as well, so glGenLists can give the name out again. The buffers are
        // deleted before this, as it forgets their names.
        record = web_gl::DisplayList{};
        ++gl->listGeneration;
    }
}

GLboolean glIsList(GLuint list) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || list == 0 || list > gl->lists.size()) return GL_FALSE;
    return gl->lists[list - 1].defined ? GL_TRUE : GL_FALSE;
}

void glNewList(GLuint list, GLenum mode) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (list == 0) return web_gl::setError(GL_INVALID_VALUE);
    if (gl->compiling != 0 || gl->inBegin) return web_gl::setError(GL_INVALID_OPERATION);
    if (mode != GL_COMPILE) {
        web_gl::reportUnsupported("glNewList", "mode", mode);
        return web_gl::setError(GL_INVALID_ENUM);
    }
    // A name need not come from glGenLists. Starting list 10 with 4 in the table makes 10 records,
    // of which 5 to 9 stay free.
    if (list > gl->lists.size()) gl->lists.resize(list);
    web_gl::DisplayList& record = gl->lists[list - 1];
    web_gl::deleteListBuffers(record);
    record.commands.clear();
    record.batches.clear();
    record.vertices.clear();
    record.indices.clear();
    record.reserved = true;
    // An old list of this name is gone from here on, and the new one does not count as a list
    // until glEndList.
    record.defined = false;
    gl->compiling = list;
    ++gl->listGeneration;
    // glEndList puts these back, so changes to the current colour and normal during compiling do
    // not outlast it.
    std::memcpy(gl->savedColour, gl->colour, sizeof gl->colour);
    std::memcpy(gl->savedNormal, gl->normal, sizeof gl->normal);
}

void glEndList() {
    FixedState* gl = web_gl::current();
    if (gl == nullptr) return;
    if (gl->compiling == 0 || gl->inBegin) return web_gl::setError(GL_INVALID_OPERATION);
    // Looked up before `compiling` is reset, since the position comes from it.
    web_gl::DisplayList& record = gl->lists[gl->compiling - 1];
    gl->compiling = 0;
    std::memcpy(gl->colour, gl->savedColour, sizeof gl->colour);
    std::memcpy(gl->normal, gl->savedNormal, sizeof gl->normal);
    // Does nothing for a list without vertices or while the renderer is not ready; in the latter
    // case rebuildRenderer uploads the defined lists later.
    web_gl::uploadList(*gl, record);
    record.defined = true;
    ++gl->listGeneration;
}

void glCallList(GLuint list) {
    FixedState* gl = web_gl::current();
    if (gl != nullptr) web_gl::callList(*gl, list);
}

// Turns the array into list names first and runs them afterwards, so an unsupported type is
// refused before anything is drawn.
void glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
    FixedState* gl = web_gl::current();
    if (gl == nullptr || n <= 0 || lists == nullptr) return;
    std::vector<GLuint>& names = gl->scratchNames;
    names.clear();
    for (GLsizei i = 0; i < n; ++i) {
        GLuint offset = 0;
        switch (type) {
            case GL_UNSIGNED_BYTE: offset = static_cast<const GLubyte*>(lists)[i]; break;
            case GL_UNSIGNED_SHORT: offset = static_cast<const GLushort*>(lists)[i]; break;
            // A negative offset wraps round and comes out right in the sum: base 1000 and -1 give
            // 999.
            case GL_INT: offset = static_cast<GLuint>(static_cast<const GLint*>(lists)[i]); break;
            case GL_UNSIGNED_INT: offset = static_cast<const GLuint*>(lists)[i]; break;
            default:
                web_gl::reportUnsupported("glCallLists", "type", type);
                return web_gl::setError(GL_INVALID_ENUM);
        }
        // With base 1000 the byte 65 names list 1065. The base is added now, so a string recorded
        // into a list keeps these names whatever the base is later.
        names.push_back(gl->listBase + offset);
    }
    if (type == GL_UNSIGNED_BYTE && !web_gl::compilingList(*gl)) {
        // Element 13 is the model-view matrix's move along y. It is read before callString, which
        // moves that matrix.
        web_gl::noteDrawnString(static_cast<const GLubyte*>(lists), n,
                                gl->modelView[gl->modelViewTop].m[13]);
    }
    web_gl::callString(*gl, names);
}

// Only glCallLists adds the base; glCallList takes its name as given.
void glListBase(GLuint base) {
    FixedState* gl = web_gl::current();
    if (gl != nullptr) gl->listBase = base;
}
