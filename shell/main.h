// shell/main.h
// The entry point's translation of window-system events into the engine's
// input events, in logical units.
#pragma once
#include <SDL/SDL.h>

// Pushes the zero, one or two Events that e gives; clears the running flag
// on a quit request.
void TranslateWindowEvent(const SDL_Event& e);
