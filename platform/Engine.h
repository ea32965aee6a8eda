// platform/Engine.h
// The only door to OpenGL and to the clock: the 2D state of the 800x480
// logical screen, textured quads, filled rectangles and glyph strips, the
// drawing colour, the input event queue, the running flag and the
// reference-counted image cache. One instance, `engine`.
#pragma once
#include <SDL/SDL.h>

#include <list>
#include <map>
#include <string>

// A loaded image, copied by value. Texture 0 means the load failed.
struct Surface {
    unsigned texture = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int width = 0;  // drawing size: default quad size, divisor of source rectangles
    int height = 0;
};

struct SrfInfo {
    Surface surface;
    int refCount;
};

// The image cache: name as given to LoadIMG (without "data/") to its entry.
extern std::map<std::string, SrfInfo> srfInfos;

enum EVENT_TYPE {
    EVENT_MOUSE_MOVE = 1,
    EVENT_MOUSE_DOWN = 2,
    EVENT_MOUSE_UP = 3,
    EVENT_KEY = 4,
    EVENT_SPACE = 5,
    EVENT_ESCAPE = 6,
    EVENT_WHEEL_UP = 7,
    EVENT_WHEEL_DOWN = 8,
};

// Special key codes in `y` of an EVENT_KEY.
enum KEY_CODE { KEY_BACKSPACE = 1, KEY_ENTER = 2, KEY_ESCAPE = 3 };

struct Event {
    int type = 0;
    int x = 0;
    int y = 0;
    Event() = default;
    Event(int type, int x, int y) : type(type), x(x), y(y) {}
};

class Engine {
public:
    SDL_mutex* eventMutex = nullptr;
    bool running = true;
    std::list<Event> events;
    unsigned boundTexture = 0;
    unsigned char blitColor[4] = {255, 255, 255, 255};
    // Where GetTicks reads the milliseconds; tests put their own clock here.
    Uint32 (*clock)() = SDL_GetTicks;

    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool Init();
    void Quit();

    void Blit(const Surface& s, int x, int y, float w, float h);
    void Blit(const Surface& s, int sx, int sy, int sw, int sh, int x, int y, float w, float h);
    void Blit(int x, int y, int w, int h, char r, char g, char b, char a);
    void BlitArray(const Surface& s, int x, int y, float* vertices, float* texCoords, char* colours, int n);
    void BlitArray(const Surface& s, int x, int y, float* vertices, float* texCoords, int n);
    void SetBlitColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void GetBlitColor(unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a);

    void Clear();
    void Flip();
    Uint32 GetTicks();

    void PushEvent(const Event& e);
    bool PollEvent(Event& out);

    Surface LoadIMG(const std::string& name);
    void FreeIMG(const Surface& s);

private:
    void bind(unsigned texture);
};

// Window pixels to logical units: times 0.8 in single precision, truncated
// toward zero. Every pointer position tested on the screen goes through it.
inline int ToLogical(int pixel) { return (int)(pixel * 0.8f); }

extern Engine engine;
extern float delta;        // frame time in seconds, set at the start of each frame
extern Uint32 deltaTimer;  // clock reading at the start of the previous frame
