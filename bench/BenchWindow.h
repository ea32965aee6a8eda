// bench/BenchWindow.h
// The drawing benchmarks' real OpenGL context: one 1000x600 SDL window for
// the whole run (under Xvfb when there is no display), set up by engine.Init.
#pragma once
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Engine.h"

// Opens the window once; false when there is no display or no OpenGL.
inline bool OpenWindow() {
    static bool open = false;
    if (open) return true;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(1000, 600, 0, SDL_OPENGL)) return false;
    open = engine.Init();
    printf("\n");  // ends the line engine.Init leaves open in the report
    return open;
}
