// shell/MainLoop.cpp
// Brings the subsystems up behind the loading picture, runs one frame at a
// time (frame time, rate line, input to the menus or the game, drawing,
// swap) and releases what the start-up took.
#include "shell/MainLoop.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Lifetime.h"
#include "platform/Sound.h"
#include "scene/Character.h"
#include "scene/Sprite.h"
#include "shell/Menu.h"
#include "story/Dialog.h"
#include "story/game.h"

Event event LIFETIME(LIFE_MAIN_LOOP);
FrameRate frameRate;
FramePacer pacer;
void (*frameWait)(Uint32 ms) = SDL_Delay;

namespace {

const Uint32 PACED_FPS = 60;
const float FASTEST_DISPLAY_HZ = 400;
// Each image is decoded into buffers that are freed once the texture is
// made. The C library's moving threshold would put later ones in the heap,
// where they stay resident after the free; with a fixed threshold every
// buffer this large gets a mapping of its own, given back when freed.
const int OWN_MAPPING_FROM = 128 * 1024;

void ShowLoadingPicture() {
    fade.set(engine.LoadIMG("fade/fade_00.png"));
    fade.set(255, 0, 1);
    fade.image.print();
    engine.Flip();
}

void LogFrameRate() {
    FrameRate& r = frameRate;
    if (!r.started) {
        r.started = true;
        r.frameTimer = engine.GetTicks();
    }
    r.frame++;
    if (engine.GetTicks() >= r.frameTimer + 1000) {
        float fps = r.frame / ((engine.GetTicks() - r.frameTimer) / 1000.0f);
        printf("FPS: %.2f\n", fps);
        pacer.heardRate(fps);
        r.frame = 0;
        r.frameTimer = engine.GetTicks();
    }
}

// A first click on a character shows its name; a second one on it starts
// its script. Where characters overlap, the one drawn first wins.
void SelectCharacter(int x, int y) {
    charName.SetText("", false);
    Character* hit = nullptr;
    for (Character* c : characters) {
        if (c->clicked(x, y)) {
            hit = c;
            break;
        }
    }
    if (hit && hit == selectedChar) {
        selectedChar = nullptr;
        Dialog::start(hit->file, 1);
    } else if (hit) {
        selectedChar = hit;
        charName.SetText(hit->name, false);
    } else {
        selectedChar = nullptr;
    }
}

void GameClick(int x, int y) {
    if (showOnlyBG) {
        showOnlyBG = false;
    } else if (Dialog::isOn()) {
        Dialog::click(x, y);
    } else {
        SelectCharacter(x, y);
    }
}

void GameInput() {
    switch (event.type) {
    case EVENT_SPACE:
        showOnlyBG = !showOnlyBG;
        printf("Ty tu jestes od czarnej roboty~!\n");
        break;
    case EVENT_ESCAPE:
        if (!(Dialog::isOn() && Dialog::isBusy())) SetMenuType(MENU_PAUSE);
        break;
    case EVENT_MOUSE_UP:
        GameClick(event.x, event.y);
        break;
    default:
        break;
    }
}

// Decided once for the whole frame: an Escape that opens the pause menu
// leaves the rest of the frame's events to the game.
void RouteInput() {
    if (menuType != MENU_NONE) {
        while (engine.PollEvent(event)) MenuUpdate(event);
        return;
    }
    Dialog::update();
    while (engine.PollEvent(event)) GameInput();
}

// By the menu state as the events left it: a menu opened this frame is
// already drawn, and a menu whose fade-out ends still draws this frame.
void Draw() {
    if (menuType != MENU_NONE) {
        MenuLoop();
        MenuShow();
    } else {
        GameLoop();
        GameShow(showOnlyBG);
    }
}

}  // namespace

void FramePacer::askDriver() {
    int interval = 0;
    swapWaits = SDL_GL_GetAttribute(SDL_GL_SWAP_CONTROL, &interval) == 0 && interval >= 1;
}

void FramePacer::heardRate(float fps) {
    if (fps > FASTEST_DISPLAY_HZ) swapWaits = false;
}

Uint32 FramePacer::rest(Uint32 frameStart, Uint32 now) {
    if (swapWaits) return 0;
    if (!onBeat) {
        onBeat = true;
        beatStart = frameStart;
        beats = 0;
    }
    beats++;
    Uint32 due = beatStart + beats * 1000 / PACED_FPS;
    if (beats == PACED_FPS) {
        beatStart = due;
        beats = 0;
    }
    Sint32 left = (Sint32)(due - now);
    if (left <= 0) {
        onBeat = false;
        return 0;
    }
    return (Uint32)left;
}

bool MainInit() {
    mallopt(M_MMAP_THRESHOLD, OWN_MAPPING_FROM);
    srand((unsigned)time(nullptr));
    printf("MainInit");
    if (!engine.Init()) {
        printf("MainInit: Inicjalizacja Engine nie powiodla sie");
        return false;
    }
    pacer.askDriver();
    ShowLoadingPicture();
    if (!Sound::init()) return false;
    if (!MenuInit()) return false;
    if (!GameInit()) return false;
    Sprite::init();
    charName.Construct(8, 448, 784, 32, "");
    charName.SetColor(0, 0, 0, 255);
    charName.EnableShadow(false);
    Dialog::start("menu.ini", 1);
    return true;
}

void MainLoop() {
    Uint32 frameStart = engine.GetTicks();
    delta = (Uint32)(frameStart - deltaTimer) / 1000.0f;
    deltaTimer = engine.GetTicks();
    LogFrameRate();
    RouteInput();
    engine.Clear();
    Sound::update();
    Draw();
    engine.Flip();
    fflush(stdout);
    Uint32 wait = pacer.rest(frameStart, engine.GetTicks());
    if (wait > 0) frameWait(wait);
}

void MainQuit() {
    Sprite::quit();
    GameQuit();
    MenuQuit();
}
