// bench_frame: what one frame of the real program costs on the real layer.
//
// Run it on a display (a virtual one will do: xvfb-run -s "-screen 0
// 1024x768x24" build/bench/bench_frame). It opens the program's window at
// 1024 x 768, sets the scene up as the program does, and prints
//   - the median time per frame of clear + swap and of drawScene + swap, and
//     their ratio;
//   - the time one buildOutlineFont takes (the glyph meshes of a context);
//   - the triangles the text display's glyph lists hold in one frame;
//   - heap allocations during 1,000 steady frames: operator new calls and
//     malloc-family calls of the frame's thread, inside drawScene and inside
//     the swap. The program's own code makes none; Mesa's display-list
//     playback allocates once for every list with vertices that it calls.
// With --snapshot FILE.ppm it also writes one frame, read from the back
// buffer before the swap.
#define GL_GLEXT_PROTOTYPES 1

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "app/frame_contract.h"
#include "app/gl_window.h"
#include "platform/gl.h"
#include "platform/win32.h"
#include "render/text.h"
#include "scene/settings.h"
#include "tests/render/render_gl_support.h"

#include <GL/glext.h>

// ------------------------------------------------------- allocation counting
namespace {
// Only the frame thread counts: the driver's rasteriser threads allocate on their own.
thread_local bool counting = false;
long newCalls = 0;
long mallocCalls = 0;
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

// Every library of the process allocates through these, the driver included.
void* malloc(std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_realloc(pointer, size);
}
void free(void* pointer) { __libc_free(pointer); }
}

void* operator new(std::size_t size) {
    if (counting) ++newCalls;
    void* p = __libc_malloc(size != 0 ? size : 1);
    if (p == nullptr) std::abort();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++newCalls;
    return __libc_malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }

// ------------------------------------------------------------------ harness
namespace {

using Clock = std::chrono::steady_clock;

// The program's window, opened and set up as the drawing tests open it.
render_test::TestWindow testWindow;
GlWindow& window = testWindow.window;

double medianMs(std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

template <typename Frame>
double medianFrameMs(int frames, Frame frame) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        testWindow.pumpMessages();
        const Clock::time_point start = Clock::now();
        frame();
        SwapBuffers(window.hdc);
        glFinish();
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return medianMs(samples);
}

GLuint primitivesOf(void (*draw)()) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint result = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &result);
    glDeleteQueries(1, &query);
    return result;
}

bool writeSnapshot(const char* path) {
    std::vector<unsigned char> rgb(1024 * 768 * 3);
    drawScene();
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    SwapBuffers(window.hdc);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n1024 768\n255\n");
    for (int y = 767; y >= 0; --y) std::fwrite(&rgb[static_cast<std::size_t>(y) * 1024 * 3], 1, 1024 * 3, file);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* snapshot = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") == 0) snapshot = argv[i + 1];
    }

    if (!testWindow.openAndInit()) {
        std::fprintf(stderr, "bench_frame: no GL window (is there a display?)\n");
        return 1;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::printf("renderer: %s, viewport %d x %d\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), viewport[2], viewport[3]);

    if (snapshot != nullptr) {
        std::printf("snapshot: %s %s\n", snapshot, writeSnapshot(snapshot) ? "written" : "FAILED");
    }

    // The glyph meshes of one context, built again as after a window rebuild.
    std::vector<double> builds;
    for (int i = 0; i < 5; ++i) {
        freeOutlineFont();
        const Clock::time_point start = Clock::now();
        buildOutlineFont(window);
        glFinish();
        builds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("buildOutlineFont: %.1f ms (median of 5)\n", medianMs(builds));

    // Triangles of the text display: a frame with the glyph lists less a
    // frame whose list base points at names that hold no lists.
    const GLuint withText = primitivesOf(drawScene);
    const GLuint listBase = fontListBase;
    fontListBase = glGenLists(256);
    glDeleteLists(fontListBase, 256);
    const GLuint withoutText = primitivesOf(drawScene);
    fontListBase = listBase;
    std::printf("text display glyph triangles per frame: %u (frame total %u primitives)\n",
                withText - withoutText, withText);

    const int frames = 300;
    const double clearOnly = medianFrameMs(frames, [] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });
    const double fullFrame = medianFrameMs(frames, [] { drawScene(); });
    std::printf("median frame, clear + swap:     %.3f ms\n", clearOnly);
    std::printf("median frame, drawScene + swap: %.3f ms\n", fullFrame);
    std::printf("ratio drawScene / clear:        %.2f\n", fullFrame / clearOnly);

    for (int i = 0; i < 100; ++i) {
        testWindow.pumpMessages();
        drawScene();
        SwapBuffers(window.hdc);
    }
    long drawNew = 0, drawMalloc = 0, swapNew = 0, swapMalloc = 0;
    for (int i = 0; i < 1000; ++i) {
        testWindow.pumpMessages();
        newCalls = mallocCalls = 0;
        counting = true;
        drawScene();
        counting = false;
        drawNew += newCalls;
        drawMalloc += mallocCalls;
        newCalls = mallocCalls = 0;
        counting = true;
        SwapBuffers(window.hdc);
        counting = false;
        swapNew += newCalls;
        swapMalloc += mallocCalls;
    }
    std::printf("allocations in 1000 steady frames: drawScene %ld new, %ld malloc; "
                "swap %ld new, %ld malloc\n",
                drawNew, drawMalloc, swapNew, swapMalloc);

    testWindow.close();
    return 0;
}
