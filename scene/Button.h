// scene/Button.h
// A rectangular push button drawn from the shared interface sheet in one of
// three looks. Input events drive it; each completed click (press and
// release of the left button, both inside) is reported once.
#pragma once
#include "platform/Engine.h"

// The top-left corner of a cell in an image sheet.
struct Point {
    int x, y;
    Point() : x(0), y(0) {}
    Point(int x, int y) : x(x), y(y) {}
};

// Where the window system's pointer is now, in window pixels; tests put
// their own here, since the display's one pointer is shared.
extern void (*readPointer)(int* x, int* y);
void ReadRealPointer(int* x, int* y);

enum BUTTON_STATE { BUTTON_NORMAL = 0, BUTTON_HOVER = 1, BUTTON_PRESSED = 2 };

class Button {
public:
    int x, y, w, h;  // on the screen, and the size of each look's cell
    Point srcNormal, srcHover, srcPressed;
    int state;
    bool clicked;  // a completed click waiting for IsClicked

    // The interface sheet; the menus load and release it.
    static Surface guiSrf;

    Button();
    Button(int x, int y, int w, int h, Point normal, Point hover, Point pressed);

    void Set(int x, int y, int w, int h, Point normal, Point hover, Point pressed);
    void SetPosition(int x, int y);
    void Update(const Event& e);
    void Show();
    bool IsClicked();
    // Forgets any click and takes the look the pointer gives it now.
    void Reset();

private:
    bool inside(int px, int py) const;
};
