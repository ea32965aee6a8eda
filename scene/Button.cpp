// scene/Button.cpp
#include "scene/Button.h"

#include <cstdio>

#include "platform/Lifetime.h"

// Ranked LIFE_BUTTON, the lowest rank, so it is created before and destroyed after every other
// object given a rank.
Surface Button::guiSrf LIFETIME(LIFE_BUTTON);

void ReadRealPointer(int* x, int* y) { SDL_GetMouseState(x, y); }
// Reset reads the pointer only through this, so a test can point it elsewhere.
void (*readPointer)(int* x, int* y) = ReadRealPointer;

Button::Button() : x(0), y(0), w(0), h(0), state(BUTTON_NORMAL), clicked(false) {}

Button::Button(int x, int y, int w, int h, Point normal, Point hover, Point pressed)
    : x(x),
      y(y),
      w(w),
      h(h),
      srcNormal(normal),
      srcHover(hover),
      srcPressed(pressed),
      state(BUTTON_NORMAL),
      clicked(false) {}

void Button::Set(int x, int y, int w, int h, Point normal, Point hover, Point pressed) {
    this->x = x;
    this->y = y;
    this->w = w;
    this->h = h;
    srcNormal = normal;
    srcHover = hover;
    srcPressed = pressed;
}

void Button::SetPosition(int x, int y) {
    this->x = x;
    this->y = y;
}

// The left and top edges are inside, the right and bottom ones are not.
bool Button::inside(int px, int py) const { return x <= px && px < x + w && y <= py && py < y + h; }

// While pressed only the release counts: the pointer may leave and come back.
void Button::Update(const Event& e) {
    bool in = inside(e.x, e.y);
    switch (state) {
    case BUTTON_NORMAL:
    case BUTTON_HOVER:
        // A press outside, and any release, leave the look as it is here.
        if (e.type == EVENT_MOUSE_DOWN && in) {
            state = BUTTON_PRESSED;
        } else if (e.type == EVENT_MOUSE_MOVE) {
            state = in ? BUTTON_HOVER : BUTTON_NORMAL;
        }
        break;
    case BUTTON_PRESSED:
        // Moves are ignored while pressed, so the pressed look stays even with the pointer
        // outside.
        if (e.type != EVENT_MOUSE_UP) break;
        state = BUTTON_NORMAL;
        if (in) {
            printf("Clicked mouse at: %dx%d\n", e.x, e.y);
            clicked = true;
        }
        break;
    }
}

void Button::Show() {
    // A state other than 0 or 1 shows the pressed cell.
    const Point& src = state == BUTTON_NORMAL ? srcNormal : state == BUTTON_HOVER ? srcHover : srcPressed;
    engine.Blit(guiSrf, src.x, src.y, w, h, x, y, -1, -1);
}

bool Button::IsClicked() {
    // Reading clears the flag, so each click is reported once.
    bool was = clicked;
    clicked = false;
    return was;
}

void Button::Reset() {
    clicked = false;
    state = BUTTON_NORMAL;
    int px = 0, py = 0;
    readPointer(&px, &py);
    // readPointer gives window pixels; they are converted with ToLogical before the hit test.
    px = ToLogical(px);
    py = ToLogical(py);
    if (inside(px, py)) state = BUTTON_HOVER;
    printf("WINDOWS~! Status: %d, Mouse: %dx%d, Wnd: %dx%d -> %dx%d\n", state, px, py, x, y, w, h);
}
