#include "platform/outline/font_outline.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

namespace font_outline {

namespace {

// 0x80..0x9F of Windows-1252; the rest of the code page is Latin-1.
constexpr unsigned short kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// A curve never needs more pieces than this, however small the deviation.
constexpr int kMaxCurvePieces = 256;

typedef std::array<double, 3> Point;  // design units; z stays 0

// The contours of one glyph, flattened. Points are kept in one array so the
// tessellator can be handed stable addresses once the outline is complete.
struct Contours {
    std::vector<Point> points;
    std::vector<std::size_t> starts;  // index of each contour's first point
    double deviation = 1.0;
    double penX = 0.0;
    double penY = 0.0;

    void closeContour() {
        if (starts.empty()) return;
        const std::size_t first = starts.back();
        // The outline returns to its start; the loop closes by itself.
        if (points.size() - first >= 2) {
            const Point& a = points[first];
            const Point& b = points.back();
            if (a[0] == b[0] && a[1] == b[1]) points.pop_back();
        }
        if (points.size() == first) starts.pop_back();
    }

    void add(double x, double y) {
        penX = x;
        penY = y;
        if (points.size() > starts.back()) {
            const Point& last = points.back();
            if (last[0] == x && last[1] == y) return;
        }
        points.push_back(Point{x, y, 0.0});
    }
};

int piecesFor(double secondDifference, double factor, double deviation) {
    const double n = std::ceil(std::sqrt(secondDifference * factor / deviation));
    if (!(n >= 1.0)) return 1;
    return n > kMaxCurvePieces ? kMaxCurvePieces : static_cast<int>(n);
}

int moveTo(const FT_Vector* to, void* user) {
    Contours& c = *static_cast<Contours*>(user);
    c.closeContour();
    c.starts.push_back(c.points.size());
    c.add(static_cast<double>(to->x), static_cast<double>(to->y));
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    static_cast<Contours*>(user)->add(static_cast<double>(to->x), static_cast<double>(to->y));
    return 0;
}

// Splitting a quadratic into n equal parameter steps keeps every chord within
// |p0 - 2c + p2| / (4 n²) of the curve.
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    Contours& c = *static_cast<Contours*>(user);
    const double x0 = c.penX, y0 = c.penY;
    const double x1 = static_cast<double>(control->x), y1 = static_cast<double>(control->y);
    const double x2 = static_cast<double>(to->x), y2 = static_cast<double>(to->y);
    const double d = std::hypot(x0 - 2.0 * x1 + x2, y0 - 2.0 * y1 + y2);
    const int n = piecesFor(d, 0.25, c.deviation);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double s = 1.0 - t;
        c.add(s * s * x0 + 2.0 * s * t * x1 + t * t * x2, s * s * y0 + 2.0 * s * t * y1 + t * t * y2);
    }
    c.add(x2, y2);
    return 0;
}

// For a cubic the second derivative is bounded by 6 M, M the larger of its two
// second differences, which gives chords within 3 M / (4 n²) of the curve.
int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
            void* user) {
    Contours& c = *static_cast<Contours*>(user);
    const double x0 = c.penX, y0 = c.penY;
    const double x1 = static_cast<double>(control1->x), y1 = static_cast<double>(control1->y);
    const double x2 = static_cast<double>(control2->x), y2 = static_cast<double>(control2->y);
    const double x3 = static_cast<double>(to->x), y3 = static_cast<double>(to->y);
    const double m = std::max(std::hypot(x0 - 2.0 * x1 + x2, y0 - 2.0 * y1 + y2),
                              std::hypot(x1 - 2.0 * x2 + x3, y1 - 2.0 * y2 + y3));
    const int n = piecesFor(m, 0.75, c.deviation);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double s = 1.0 - t;
        const double a = s * s * s, b = 3.0 * s * s * t, cc = 3.0 * s * t * t, e = t * t * t;
        c.add(a * x0 + b * x1 + cc * x2 + e * x3, a * y0 + b * y1 + cc * y2 + e * y3);
    }
    c.add(x3, y3);
    return 0;
}

// What the tessellator's callbacks write into while one glyph face is filled.
// Its fans and strips are unrolled into the one GL_TRIANGLES block of the face.
struct FillState {
    double scale = 1.0;  // design units to em
    double z = 0.0;
    GLenum type = GL_TRIANGLES;
    int count = 0;  // vertices of the current primitive so far
    const double* first = nullptr;
    const double* previous = nullptr;
    std::deque<Point> combined;  // intersection vertices; deque keeps addresses

    void emit(const double* p) const { glVertex3d(p[0] * scale, p[1] * scale, z); }
};

void CALLBACK onBegin(GLenum type, void* data) {
    FillState& s = *static_cast<FillState*>(data);
    s.type = type;
    s.count = 0;
}

void CALLBACK onVertex(void* vertex, void* data) {
    FillState& s = *static_cast<FillState*>(data);
    const double* p = static_cast<const double*>(vertex);
    if (s.type == GL_TRIANGLES) {
        s.emit(p);
    } else if (s.count >= 2) {
        if (s.type == GL_TRIANGLE_FAN) {
            s.emit(s.first);
            s.emit(s.previous);
            s.emit(p);
        } else if (s.count % 2 == 0) {  // strip: every other triangle turns
            s.emit(s.first);
            s.emit(s.previous);
            s.emit(p);
        } else {
            s.emit(s.previous);
            s.emit(s.first);
            s.emit(p);
        }
    }
    if (s.type == GL_TRIANGLE_STRIP) {
        if (s.count >= 1) s.first = s.previous;
        s.previous = p;
    } else if (s.count == 0) {
        s.first = p;
    } else {
        s.previous = p;
    }
    ++s.count;
}

void CALLBACK onCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4],
                        void** out, void* data) {
    FillState& s = *static_cast<FillState*>(data);
    s.combined.push_back(Point{coords[0], coords[1], 0.0});
    *out = s.combined.back().data();
}

// One filled face of the glyph at depth z, facing +z or, for the back of an
// extruded glyph, -z, as independent triangles. Mesa draws fans and strips
// of a display list in polygon line mode with spurious joins between them,
// and loses edge-flagged triangles there once the list has been drawn
// filled; plain triangles show in line mode exactly the edges of the
// glyph's triangles.
void fillContours(GLUtesselator* tess, Contours& contours, FillState& state, double z,
                  bool front) {
    state.z = z;
    glNormal3f(0.0f, 0.0f, front ? 1.0f : -1.0f);
    gluTessNormal(tess, 0.0, 0.0, front ? 1.0 : -1.0);
    glBegin(GL_TRIANGLES);
    gluTessBeginPolygon(tess, &state);
    for (std::size_t k = 0; k < contours.starts.size(); ++k) {
        const std::size_t first = contours.starts[k];
        const std::size_t end =
            k + 1 < contours.starts.size() ? contours.starts[k + 1] : contours.points.size();
        gluTessBeginContour(tess);
        for (std::size_t i = first; i < end; ++i) {
            gluTessVertex(tess, contours.points[i].data(), contours.points[i].data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    glEnd();
    state.combined.clear();
}

void lineLoops(const Contours& contours, double scale, double z) {
    for (std::size_t k = 0; k < contours.starts.size(); ++k) {
        const std::size_t first = contours.starts[k];
        const std::size_t end =
            k + 1 < contours.starts.size() ? contours.starts[k + 1] : contours.points.size();
        glBegin(GL_LINE_LOOP);
        for (std::size_t i = first; i < end; ++i) {
            glVertex3d(contours.points[i][0] * scale, contours.points[i][1] * scale, z);
        }
        glEnd();
    }
}

// The walls of an extruded glyph, one quad per outline segment, each facing
// away from the filled side of its contour.
void sides(const Contours& contours, double scale, double depth, bool fillOnRight) {
    glBegin(GL_QUADS);
    for (std::size_t k = 0; k < contours.starts.size(); ++k) {
        const std::size_t first = contours.starts[k];
        const std::size_t end =
            k + 1 < contours.starts.size() ? contours.starts[k + 1] : contours.points.size();
        for (std::size_t i = first; i < end; ++i) {
            const Point& a = contours.points[i];
            const Point& b = contours.points[i + 1 < end ? i + 1 : first];
            const double dx = b[0] - a[0], dy = b[1] - a[1];
            const double len = std::hypot(dx, dy);
            if (len == 0.0) continue;
            const double side = fillOnRight ? 1.0 : -1.0;  // outward is to the left
            glNormal3d(-dy / len * side, dx / len * side, 0.0);
            const Point& p = fillOnRight ? a : b;
            const Point& q = fillOnRight ? b : a;
            glVertex3d(p[0] * scale, p[1] * scale, 0.0);
            glVertex3d(q[0] * scale, q[1] * scale, 0.0);
            glVertex3d(q[0] * scale, q[1] * scale, -depth);
            glVertex3d(p[0] * scale, p[1] * scale, -depth);
        }
    }
    glEnd();
}

}  // namespace

unsigned long unicodeFromWindows1252(unsigned long code) {
    if (code > 0xFF) return 0;
    if (code >= 0x80 && code <= 0x9F) return kWindows1252High[code - 0x80];
    return code;
}

void compileLoadedGlyph(FT_Face face, const OutlineRequest& request, GLYPHMETRICSFLOAT& metrics) {
    const double scale = 1.0 / face->units_per_EM;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    metrics.gmfBlackBoxX = static_cast<FLOAT>(m.width * scale);
    metrics.gmfBlackBoxY = static_cast<FLOAT>(m.height * scale);
    metrics.gmfptGlyphOrigin.x = static_cast<FLOAT>(m.horiBearingX * scale);
    metrics.gmfptGlyphOrigin.y = static_cast<FLOAT>(m.horiBearingY * scale);
    metrics.gmfCellIncX = static_cast<FLOAT>(m.horiAdvance * scale);
    metrics.gmfCellIncY = 0.0f;

    glNormal3f(0.0f, 0.0f, 1.0f);
    FT_Outline& outline = face->glyph->outline;
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && outline.n_contours > 0) {
        Contours contours;
        contours.deviation = request.deviationUnits;
        contours.points.reserve(static_cast<std::size_t>(outline.n_points) * 4);
        FT_Outline_Funcs funcs = {};
        funcs.move_to = moveTo;
        funcs.line_to = lineTo;
        funcs.conic_to = conicTo;
        funcs.cubic_to = cubicTo;
        if (FT_Outline_Decompose(&outline, &funcs, &contours) == 0) {
            contours.closeContour();
        } else {
            contours.points.clear();
            contours.starts.clear();
        }

        if (!contours.starts.empty()) {
            const bool fillOnRight = FT_Outline_Get_Orientation(&outline) != FT_ORIENTATION_POSTSCRIPT;
            if (request.lines) {
                lineLoops(contours, scale, 0.0);
                if (request.extrusion > 0.0) {
                    lineLoops(contours, scale, -request.extrusion);
                    glBegin(GL_LINES);
                    for (const Point& p : contours.points) {
                        glVertex3d(p[0] * scale, p[1] * scale, 0.0);
                        glVertex3d(p[0] * scale, p[1] * scale, -request.extrusion);
                    }
                    glEnd();
                }
            } else if (GLUtesselator* tess = gluNewTess()) {
                FillState state;
                state.scale = scale;
                gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
                gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(onBegin));
                gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(onVertex));
                gluTessCallback(tess, GLU_TESS_COMBINE_DATA,
                                reinterpret_cast<_GLUfuncptr>(onCombine));
                fillContours(tess, contours, state, 0.0, true);
                if (request.extrusion > 0.0) {
                    fillContours(tess, contours, state, -request.extrusion, false);
                    sides(contours, scale, request.extrusion, fillOnRight);
                    glNormal3f(0.0f, 0.0f, 1.0f);
                }
                gluDeleteTess(tess);
            }
        }
    }
    glTranslatef(metrics.gmfCellIncX, 0.0f, 0.0f);
}

}  // namespace font_outline
