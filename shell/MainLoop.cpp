// shell/MainLoop.cpp
// For now the least frame that keeps the window alive: frame time, the
// queue drained, a cleared frame swapped.
#include "shell/MainLoop.h"

#include <cstdio>

#include "platform/Engine.h"

bool MainInit() {
    printf("MainInit");
    if (!engine.Init()) {
        printf("MainInit: Inicjalizacja Engine nie powiodla sie");
        return false;
    }
    printf("\n");
    return true;
}

void MainLoop() {
    Uint32 now = engine.GetTicks();
    delta = (Uint32)(now - deltaTimer) / 1000.0f;
    deltaTimer = engine.GetTicks();
    Event event;
    while (engine.PollEvent(event)) {
    }
    engine.Clear();
    engine.Flip();
    fflush(stdout);
}

void MainQuit() {}
