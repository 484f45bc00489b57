// The least a windowed game on SDL and OpenGL can use: a window of the given size
// with a GL 3.3 core context (GLES 3.0 where there is none), cleared and presented
// for as many frames as a race workload has. Its peak memory is the floor that the
// rendered race is measured against (bench/run-render-race runs both).
//   bench_gl_floor [--size WxH] [--frames N]
// One line: variant=floor size=WxH peak_rss_mb=... frames=...

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include <sys/resource.h>

int main(int argc, char** argv) {
  int width = 360, height = 640, frames = 2400;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) continue;
    if (a == "--frames" && i + 1 < argc && std::sscanf(argv[++i], "%d", &frames) == 1) continue;
    std::fprintf(stderr, "bench_gl_floor: bad argument '%s'\n", a.c_str());
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_gl_floor: no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context && window) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    context = SDL_GL_CreateContext(window);
  }
  if (!context) {
    std::fprintf(stderr, "bench_gl_floor: no GL context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  for (int f = 0; f < frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    glClearColor(0.55f, 0.75f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("variant=floor size=%dx%d peak_rss_mb=%.1f frames=%d\n", width, height,
              static_cast<double>(usage.ru_maxrss) / 1024.0, frames);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
