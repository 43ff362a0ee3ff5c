// bench_startup_bare: what bench_startup measures the program's start
// against: SDL, one window with a GL context, its first swap, and nothing
// else linked. It tells the moment of the swap on standard output.
#include <SDL.h>
#include <SDL_opengl.h>
#include <time.h>

#include <cstdio>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("bare", 8, 31, 1024, 768, SDL_WINDOW_OPENGL);
    if (window == nullptr) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return 1;
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::printf("swap %.3f\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6);
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
