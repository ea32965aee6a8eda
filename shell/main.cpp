// shell/main.cpp
// The entry point: opens the one window with its OpenGL context, then runs
// start-up, the outer loop of event translation and frames, and shut-down.
#include "shell/main.h"

#include <cstdio>

#include "platform/Engine.h"
#include "shell/MainLoop.h"

// Window pixels are converted to logical units before the event is queued, so the game and the
// menus only ever see logical coordinates.
static void pushPointer(int type, int x, int y) { engine.PushEvent(Event(type, ToLogical(x), ToLogical(y))); }

static void translateButton(const SDL_MouseButtonEvent& b, bool pressed) {
    // Only the left button produces clicks; the wheel arrives as button presses, and its releases
    // are ignored.
    if (b.button == SDL_BUTTON_LEFT) {
        pushPointer(pressed ? EVENT_MOUSE_DOWN : EVENT_MOUSE_UP, b.x, b.y);
    } else if (pressed && b.button == SDL_BUTTON_WHEELUP) {
        pushPointer(EVENT_WHEEL_UP, b.x, b.y);
    } else if (pressed && b.button == SDL_BUTTON_WHEELDOWN) {
        pushPointer(EVENT_WHEEL_DOWN, b.x, b.y);
    }
}

static void translateKey(const SDL_KeyboardEvent& k) {
    switch (k.keysym.sym) {
    case SDLK_ESCAPE:
        // Escape queues two events: EVENT_ESCAPE for the game's pause and a key event the menus'
        // key handling can see.
        engine.PushEvent(Event(EVENT_ESCAPE, 0, 0));
        engine.PushEvent(Event(EVENT_KEY, 0, KEY_ESCAPE));
        break;
    case SDLK_BACKSPACE:
        engine.PushEvent(Event(EVENT_KEY, 0, KEY_BACKSPACE));
        break;
    case SDLK_RETURN:
        engine.PushEvent(Event(EVENT_KEY, 0, KEY_ENTER));
        break;
    case SDLK_SPACE:
        // Space likewise queues a character 32 for typed text and EVENT_SPACE for the game.
        engine.PushEvent(Event(EVENT_KEY, 32, 0));
        engine.PushEvent(Event(EVENT_SPACE, 0, 0));
        break;
    case SDLK_F4:
        // Only the left Alt key together with F4 ends the loop.
        if (k.keysym.mod & KMOD_LALT) engine.running = false;
        break;
    default:
        // Any other key passes its Unicode character in x, which SDL fills in only because main
        // turns Unicode translation on.
        if (k.keysym.unicode != 0) engine.PushEvent(Event(EVENT_KEY, k.keysym.unicode, 0));
        break;
    }
}

void TranslateWindowEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
        pushPointer(EVENT_MOUSE_MOVE, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        translateButton(e.button, true);
        break;
    case SDL_MOUSEBUTTONUP:
        translateButton(e.button, false);
        break;
    case SDL_KEYDOWN:
        translateKey(e.key);
        break;
    case SDL_QUIT:
        engine.running = false;
        break;
    default:
        break;
    }
}

static void setIcon() {
    // With autoclose set, SDL closes the file stream itself; when loading fails, no icon is set.
    SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromFile("data/icon.bmp", "rb"), 1);
    if (icon) SDL_WM_SetIcon(icon, nullptr);
}

// Without a video system the SDL calls that follow would crash, and without
// a window the loop would run unseen for ever: say so and stop.
static int windowFailed() {
    printf("FAIL: main: Nie udalo sie otworzyc okna: %s\n", SDL_GetError());
    return 1;
}

int main() {
    printf("Build: %s %s\n", __DATE__, __TIME__);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return windowFailed();
    SDL_WM_SetCaption("Mervala", nullptr);
    setIcon();
    // Requested before the video mode because the attribute only applies to a context created
    // afterwards; MainInit then asks the driver whether it was granted.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
    if (!SDL_SetVideoMode(1000, 600, 0, SDL_OPENGL)) return windowFailed();
    SDL_EnableUNICODE(1);
    if (!MainInit()) return 1;
    while (engine.running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) TranslateWindowEvent(e);
        MainLoop();
    }
    // Reached only after a successful MainInit; a failed start-up returns 1 without shutting
    // anything down.
    MainQuit();
    SDL_Quit();
    return 0;
}
