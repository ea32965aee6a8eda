/*
 * Tests how SDL window events become the engine's queued events, and how MainLoop measures frame
 * time. Small builders make SDL_Events that fill only the fields the translation reads. Each table
 * row goes through TranslateWindowEvent, the queue is drained through engine.PollEvent, and the
 * result is compared event by event (type, x, y) along with engine.running. Pointer positions pass
 * through ToLogical, so window pixel 999x599 becomes unit 799x479. The FrameTime tests set
 * deltaTimer and a FakeClock reading, run one MainLoop, and check delta in seconds and the stored
 * new reading.
 */
#include "shell/main.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "shell/MainLoop.h"
#include "support/FakeClock.h"
#include "support/GlTest.h"

namespace {

// Pointer motion to window pixel x, y; the casts fit the event's 16-bit coordinate fields.
SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = (Uint16)x;
    e.motion.y = (Uint16)y;
    return e;
}

// Button press or release; the state follows the type, so only SDL_MOUSEBUTTONDOWN reads as
// pressed.
SDL_Event Button(Uint8 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = (Uint16)x;
    e.button.y = (Uint16)y;
    return e;
}

// A key event with its symbol, modifier mask and typed character; the rows try the character both
// given and absent.
SDL_Event Key(Uint8 type, SDLKey sym, int mod, Uint16 unicode) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = (SDLMod)mod;
    e.key.keysym.unicode = unicode;
    return e;
}

// Every key press in the table is built through this.
SDL_Event Press(SDLKey sym, int mod, Uint16 unicode) { return Key(SDL_KEYDOWN, sym, mod, unicode); }

// An event with only its type set, for the kinds whose other fields the translation never reads.
SDL_Event Plain(Uint8 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// One row: the SDL event fed in, the engine events expected in order, and the running flag
// expected after it.
struct TranslationCase {
    const char* input;
    SDL_Event event;
    std::vector<Event> pushed;
    bool running;  // the running flag afterwards
};

// In these rows Escape and Space each push two events, and Space sends 32 even with no character.
// Only a left Alt press with F4 clears running; right Alt, key releases and the middle and right
// buttons push nothing.
const TranslationCase kTranslations[] = {
    {"motion", Motion(999, 599), {{EVENT_MOUSE_MOVE, 799, 479}}, true},
    {"motion at the origin", Motion(0, 0), {{EVENT_MOUSE_MOVE, 0, 0}}, true},
    {"motion at 5,1", Motion(5, 1), {{EVENT_MOUSE_MOVE, 4, 0}}, true},
    {"left press",
     Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 999, 599),
     {{EVENT_MOUSE_DOWN, 799, 479}},
     true},
    {"left press at 4,4",
     Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 4, 4),
     {{EVENT_MOUSE_DOWN, 3, 3}},
     true},
    {"left release",
     Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 300),
     {{EVENT_MOUSE_UP, 400, 240}},
     true},
    {"wheel up", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 10, 20), {{EVENT_WHEEL_UP, 8, 16}}, true},
    {"wheel down",
     Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN, 999, 1),
     {{EVENT_WHEEL_DOWN, 799, 0}},
     true},
    {"middle press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10), {}, true},
    {"right press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10), {}, true},
    {"middle release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 10, 10), {}, true},
    {"right release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10), {}, true},
    {"wheel up release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP, 10, 10), {}, true},
    {"wheel down release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN, 10, 10), {}, true},
    {"Escape", Press(SDLK_ESCAPE, KMOD_NONE, 27), {{EVENT_ESCAPE, 0, 0}, {EVENT_KEY, 0, KEY_ESCAPE}}, true},
    {"Ctrl+Escape",
     Press(SDLK_ESCAPE, KMOD_LCTRL, 27),
     {{EVENT_ESCAPE, 0, 0}, {EVENT_KEY, 0, KEY_ESCAPE}},
     true},
    {"Space", Press(SDLK_SPACE, KMOD_NONE, 32), {{EVENT_KEY, 32, 0}, {EVENT_SPACE, 0, 0}}, true},
    {"Shift+Space", Press(SDLK_SPACE, KMOD_LSHIFT, 32), {{EVENT_KEY, 32, 0}, {EVENT_SPACE, 0, 0}}, true},
    {"Space with no character",
     Press(SDLK_SPACE, KMOD_NONE, 0),
     {{EVENT_KEY, 32, 0}, {EVENT_SPACE, 0, 0}},
     true},
    {"Backspace", Press(SDLK_BACKSPACE, KMOD_NONE, 8), {{EVENT_KEY, 0, KEY_BACKSPACE}}, true},
    {"Return", Press(SDLK_RETURN, KMOD_NONE, 13), {{EVENT_KEY, 0, KEY_ENTER}}, true},
    {"Shift+Return", Press(SDLK_RETURN, KMOD_RSHIFT, 13), {{EVENT_KEY, 0, KEY_ENTER}}, true},
    {"Tab", Press(SDLK_TAB, KMOD_NONE, 9), {{EVENT_KEY, 9, 0}}, true},
    {"keypad Enter", Press(SDLK_KP_ENTER, KMOD_NONE, 13), {{EVENT_KEY, 13, 0}}, true},
    {"a", Press(SDLK_a, KMOD_NONE, 'a'), {{EVENT_KEY, 'a', 0}}, true},
    {"Shift+a", Press(SDLK_a, KMOD_LSHIFT, 'A'), {{EVENT_KEY, 'A', 0}}, true},
    {"Polish a with ogonek", Press(SDLK_a, KMOD_RALT, 0x105), {{EVENT_KEY, 0x105, 0}}, true},
    {"highest character", Press(SDLK_WORLD_0, KMOD_NONE, 0xFFFF), {{EVENT_KEY, 0xFFFF, 0}}, true},
    {"left arrow", Press(SDLK_LEFT, KMOD_NONE, 0), {}, true},
    {"F1", Press(SDLK_F1, KMOD_NONE, 0), {}, true},
    {"left Shift alone", Press(SDLK_LSHIFT, KMOD_LSHIFT, 0), {}, true},
    {"F4", Press(SDLK_F4, KMOD_NONE, 0), {}, true},
    {"right Alt+F4", Press(SDLK_F4, KMOD_RALT, 0), {}, true},
    {"Ctrl+F4", Press(SDLK_F4, KMOD_LCTRL, 0), {}, true},
    {"left Alt+F4", Press(SDLK_F4, KMOD_LALT, 0), {}, false},
    {"left Alt+Ctrl+F4", Press(SDLK_F4, KMOD_LALT | KMOD_LCTRL, 0), {}, false},
    {"left Alt+Shift+F4", Press(SDLK_F4, KMOD_LALT | KMOD_RSHIFT, 0), {}, false},
    {"both Alts+F4", Press(SDLK_F4, KMOD_LALT | KMOD_RALT, 0), {}, false},
    {"left Alt+F4 with Num Lock", Press(SDLK_F4, KMOD_LALT | KMOD_NUM, 0), {}, false},
    {"Escape release", Key(SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE, 0), {}, true},
    {"a release", Key(SDL_KEYUP, SDLK_a, KMOD_NONE, 'a'), {}, true},
    {"left Alt+F4 release", Key(SDL_KEYUP, SDLK_F4, KMOD_LALT, 0), {}, true},
    {"window closed", Plain(SDL_QUIT), {}, false},
    {"activation", Plain(SDL_ACTIVEEVENT), {}, true},
    {"exposure", Plain(SDL_VIDEOEXPOSE), {}, true},
    {"resize", Plain(SDL_VIDEORESIZE), {}, true},
    {"user event", Plain(SDL_USEREVENT), {}, true},
    {"joystick", Plain(SDL_JOYBUTTONDOWN), {}, true},
};

// Empties the engine queue in the order it was polled; SetUp and TearDown call it so no event
// carries over between tests.
std::vector<Event> DrainQueue() {
    std::vector<Event> out;
    Event e;
    while (engine.PollEvent(e)) out.push_back(e);
    return out;
}

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        OpenTestWindow();
        DrainQueue();
        // Reset because the quit and left-Alt+F4 rows clear the flag.
        engine.running = true;
    }
    void TearDown() override {
        DrainQueue();
        engine.running = true;
    }
};

TEST_F(WindowEvents, EachWindowEventGivesItsEngineEvents) {
    for (const TranslationCase& c : kTranslations) {
        // Set again before every row, so a row that quit cannot decide the next row's expected
        // flag.
        engine.running = true;
        TranslateWindowEvent(c.event);
        std::vector<Event> pushed = DrainQueue();
        ASSERT_EQ(pushed.size(), c.pushed.size()) << c.input;
        for (size_t i = 0; i < pushed.size(); i++) {
            EXPECT_EQ(pushed[i].type, c.pushed[i].type) << c.input << " event " << i;
            EXPECT_EQ(pushed[i].x, c.pushed[i].x) << c.input << " event " << i;
            EXPECT_EQ(pushed[i].y, c.pushed[i].y) << c.input << " event " << i;
        }
        EXPECT_EQ(engine.running, c.running) << c.input;
    }
}

TEST_F(WindowEvents, QuitRequestIsNotUndoneByLaterEvents) {
    // The quit is followed by a typed 'a', which is queued, and by F4 without Alt, which pushes
    // nothing; running must stay false through both.
    TranslateWindowEvent(Plain(SDL_QUIT));
    TranslateWindowEvent(Press(SDLK_a, KMOD_NONE, 'a'));
    TranslateWindowEvent(Press(SDLK_F4, KMOD_NONE, 0));
    EXPECT_FALSE(engine.running);
    // Events after the quit request in the same pass are still queued.
    std::vector<Event> pushed = DrainQueue();
    // One event: the 'a' key; the window close itself queues nothing.
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].x, 'a');
}

TEST_F(WindowEvents, EventsQueueInTheOrderTheyArrive) {
    TranslateWindowEvent(Motion(100, 100));
    TranslateWindowEvent(Press(SDLK_SPACE, KMOD_NONE, 32));
    TranslateWindowEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
    std::vector<Event> pushed = DrainQueue();
    // Three window events give four engine events, because the Space press pushes a key event
    // followed by EVENT_SPACE.
    ASSERT_EQ(pushed.size(), 4u);
    EXPECT_EQ(pushed[0].type, EVENT_MOUSE_MOVE);
    EXPECT_EQ(pushed[1].type, EVENT_KEY);
    EXPECT_EQ(pushed[2].type, EVENT_SPACE);
    EXPECT_EQ(pushed[3].type, EVENT_MOUSE_UP);
}

// Pixel times 4, divided by 5, rounded down: 999 gives 3996 / 5 = 799, 4 gives 3, 1 gives 0, and
// 600 gives exactly 480.
TEST(WindowCoordinates, FourFifthsRoundedDown) {
    EXPECT_EQ(ToLogical(999), 799);
    EXPECT_EQ(ToLogical(5), 4);
    EXPECT_EQ(ToLogical(1), 0);
    EXPECT_EQ(ToLogical(0), 0);
    EXPECT_EQ(ToLogical(4), 3);
    EXPECT_EQ(ToLogical(600), 480);
    for (int pixel = 0; pixel < 1000; pixel++) EXPECT_EQ(ToLogical(pixel), pixel * 4 / 5) << pixel;
}

// The frame time is the unsigned difference of two clock readings.
struct DeltaCase {
    Uint32 previous, now;
    float delta;
};
// The delta is now minus previous in milliseconds, divided by 1000. In the wrap row, 0xFFFFFFF0 to
// 10 is 16 + 10 = 26 ms, so 0.026 s.
const DeltaCase kDeltas[] = {
    {0, 2500, 2.5f},
    {1000, 1016, 0.016f},
    {0xFFFFFFF0u, 10, 0.026f},  // the clock wrapped after 49.7 days
    {5000, 5000, 0},
};

class FrameTime : public GlTest {
protected:
    // delta and deltaTimer are shared with the other tests, so both go back to zero here.
    void TearDown() override {
        delta = 0;
        deltaTimer = 0;
    }
};

TEST_F(FrameTime, FrameTimeIsTheUnsignedClockDifference) {
    for (const DeltaCase& c : kDeltas) {
        // A fresh FakeClock for each row sets the time this frame reads.
        FakeClock clock(c.now);
        deltaTimer = c.previous;
        MainLoop();
        EXPECT_FLOAT_EQ(delta, c.delta) << c.previous << " -> " << c.now;
        EXPECT_EQ(deltaTimer, c.now);
    }
}

TEST_F(FrameTime, FramesMeasureTheTimeBetweenThem) {
    FakeClock clock(700);
    // Zero, so the first frame's delta is the whole clock reading: 700 ms, 0.7 s.
    deltaTimer = 0;
    MainLoop();
    EXPECT_FLOAT_EQ(delta, 0.7f);  // the first frame counts from the start
    clock.advance(20);
    MainLoop();
    EXPECT_FLOAT_EQ(delta, 0.02f);
    // The clock has not moved since the last frame, so the delta is zero.
    MainLoop();
    EXPECT_FLOAT_EQ(delta, 0);
}

}  // namespace
