// tests/scene/button_test.cpp
#include "scene/Button.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ImageCacheTest.h"

namespace {

// A button at (100, 100) of 32 by 32, its looks side by side in the sheet.
Button MakeButton() { return Button(100, 100, 32, 32, Point(0, 0), Point(32, 0), Point(64, 0)); }

// Builds a mouse event at the given logical coordinates.
const Event Move(int x, int y) { return Event(EVENT_MOUSE_MOVE, x, y); }
const Event Down(int x, int y) { return Event(EVENT_MOUSE_DOWN, x, y); }
const Event Up(int x, int y) { return Event(EVENT_MOUSE_UP, x, y); }

// An event sequence, with the button state and number of clicks expected after it.
struct SequenceCase {
    const char* what;
    std::vector<Event> events;
    int state;
    int clicks;
};
// The button covers 100 to 131 on both axes, so 132 is outside. A click needs a press inside and a
// release inside; a release outside gives no click. A drag that goes out and comes back still
// clicks. Key and wheel events change nothing.
const SequenceCase kSequences[] = {
    {"pointer comes in", {Move(110, 110)}, BUTTON_HOVER, 0},
    {"pointer comes in and leaves", {Move(110, 110), Move(200, 200)}, BUTTON_NORMAL, 0},
    {"press and release inside", {Down(110, 110), Up(110, 110)}, BUTTON_NORMAL, 1},
    {"hover, press and release", {Move(110, 110), Down(110, 110), Up(120, 120)}, BUTTON_NORMAL, 1},
    {"release outside", {Down(110, 110), Up(200, 110)}, BUTTON_NORMAL, 0},
    {"press outside, then in", {Down(200, 200), Move(110, 110), Up(110, 110)}, BUTTON_HOVER, 0},
    {"drag out and back", {Down(110, 110), Move(200, 200), Move(110, 110), Up(110, 110)}, BUTTON_NORMAL, 1},
    {"drag out stays pressed", {Down(110, 110), Move(200, 200)}, BUTTON_PRESSED, 0},
    {"second press changes nothing", {Down(110, 110), Down(200, 200), Up(110, 110)}, BUTTON_NORMAL, 1},
    {"last column and row are inside", {Move(131, 131)}, BUTTON_HOVER, 0},
    {"right edge is outside", {Move(110, 110), Move(132, 100)}, BUTTON_NORMAL, 0},
    {"bottom edge is outside", {Move(110, 110), Move(100, 132)}, BUTTON_NORMAL, 0},
    {"press on the right edge", {Down(132, 110), Up(132, 110)}, BUTTON_NORMAL, 0},
    {"release without press", {Up(110, 110)}, BUTTON_NORMAL, 0},
    {"two clicks", {Down(110, 110), Up(110, 110), Down(101, 101), Up(101, 101)}, BUTTON_NORMAL, 2},
    {"keys never change it",
     {Move(110, 110), Event(EVENT_KEY, 'a', 0), Event(EVENT_SPACE, 0, 0), Event(EVENT_ESCAPE, 0, 0),
      Event(EVENT_WHEEL_UP, 200, 200), Event(EVENT_WHEEL_DOWN, 200, 200)},
     BUTTON_HOVER,
     0},
    {"keys while pressed",
     {Down(110, 110), Event(EVENT_KEY, 0, KEY_ENTER), Event(EVENT_WHEEL_UP, 110, 110)},
     BUTTON_PRESSED,
     0},
    {"wheel inside does not hover", {Event(EVENT_WHEEL_DOWN, 110, 110)}, BUTTON_NORMAL, 0},
};

// Each case gets a fresh button. IsClicked() is read after every event, so each click is collected
// as it happens.
TEST(ButtonInput, FollowsEachEventSequenceAndReportsItsClicks) {
    for (const SequenceCase& c : kSequences) {
        Button b = MakeButton();
        int clicks = 0;
        // The captured output only silences the click log line.
        testing::internal::CaptureStdout();
        for (const Event& e : c.events) {
            b.Update(e);
            if (b.IsClicked()) clicks++;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(b.state, c.state) << c.what;
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

// The logged position is where the button was released. The second press, released outside, logs
// nothing.
TEST(ButtonInput, LogsAClickWhereItWasReleasedAndReportsItOnce) {
    Button b = MakeButton();
    testing::internal::CaptureStdout();
    b.Update(Down(110, 110));
    b.Update(Up(120, 125));
    b.Update(Down(110, 110));
    b.Update(Up(300, 300));
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Clicked mouse at: 120x125\n");
    EXPECT_TRUE(b.IsClicked());
    // Reading the click clears it, so a second read reports nothing.
    EXPECT_FALSE(b.IsClicked());
}

// A default button starts normal and unclicked. Set() and SetPosition() move it but keep its
// state.
TEST(ButtonInput, SetMovesTheButtonButKeepsItsState) {
    Button b;
    EXPECT_EQ(b.state, BUTTON_NORMAL);
    EXPECT_FALSE(b.clicked);
    b.Set(0, 0, 10, 10, Point(1, 2), Point(3, 4), Point(5, 6));
    b.Update(Move(5, 5));
    // Moving with Set() leaves the hover state as it was, even though the pointer is now outside.
    b.Set(50, 50, 10, 10, Point(1, 2), Point(3, 4), Point(5, 6));
    EXPECT_EQ(b.state, BUTTON_HOVER);
    EXPECT_EQ(b.srcPressed.x, 5);
    EXPECT_EQ(b.srcPressed.y, 6);
    b.SetPosition(200, 210);
    EXPECT_EQ(b.x, 200);
    EXPECT_EQ(b.y, 210);
    // SetPosition changes only x and y; the size stays.
    EXPECT_EQ(b.w, 10);
    b.Update(Move(205, 215));
    EXPECT_EQ(b.state, BUTTON_HOVER);
    b.Update(Move(55, 55));
    EXPECT_EQ(b.state, BUTTON_NORMAL);
}

// The three 32-pixel columns of the sheet are red, green and blue, so a drawn pixel shows which
// cell was used.
class ButtonDraw : public ImageCacheTest {
protected:
    void SetUp() override {
        ImageCacheTest::SetUp();
        std::vector<unsigned char> rgba;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 96; x++) {
                unsigned char px[4] = {(unsigned char)(x < 32 ? 255 : 0),
                                       (unsigned char)(x >= 32 && x < 64 ? 255 : 0),
                                       (unsigned char)(x >= 64 ? 255 : 0), 255};
                rgba.insert(rgba.end(), px, px + 4);
            }
        WriteTga(dir.root + "/data/sheet.tga", 96, 32, rgba);
        // Captures stdout to silence the load log.
        testing::internal::CaptureStdout();
        Button::guiSrf = engine.LoadIMG("sheet.tga");
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        engine.FreeIMG(Button::guiSrf);
        // guiSrf is shared by every button, so it is reset here to keep a freed surface out of
        // other tests.
        Button::guiSrf = Surface();
        ImageCacheTest::TearDown();
    }
};

// Normal, hover and pressed take the cells at x 0, 32 and 64. Pixels 101 to 130 are inside the
// button; 99 and 132 show the cleared frame.
TEST_F(ButtonDraw, ShowsTheCellOfItsState) {
    Button b = MakeButton();
    struct Look {
        const char* what;
        Event event;
        Rgba colour;
    };
    const Look looks[] = {
        {"normal", Move(300, 300), Rgba{255, 0, 0, 255}},
        {"hover", Move(110, 110), Rgba{0, 255, 0, 255}},
        {"pressed", Down(110, 110), Rgba{0, 0, 255, 255}},
    };
    for (const Look& l : looks) {
        b.Update(l.event);
        engine.Clear();
        b.Show();
        EXPECT_EQ(LogicalPixel(101, 101), l.colour) << l.what;
        EXPECT_EQ(LogicalPixel(130, 130), l.colour) << l.what;
        EXPECT_EQ(LogicalPixel(116, 116), l.colour) << l.what;
        EXPECT_EQ(LogicalPixel(99, 116), (Rgba{0, 128, 255, 255})) << l.what;
        EXPECT_EQ(LogicalPixel(132, 116), (Rgba{0, 128, 255, 255})) << l.what;
    }
}

// The blit colour's alpha of 128 fades the red cell over black to about 128.
TEST_F(ButtonDraw, FadesWithTheDrawingColour) {
    Button b = MakeButton();
    engine.SetBlitColor(255, 255, 255, 128);
    b.Show();
    // The colour is made opaque white again before reading, so later draws are unaffected.
    engine.SetBlitColor(255, 255, 255, 255);
    Rgba p = LogicalPixel(116, 116);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
}

// Puts the window system's pointer at window pixel (x, y) and waits until the
// windowing library has seen it arrive.
bool WarpPointer(int x, int y) {
    SDL_WarpMouse((Uint16)x, (Uint16)y);
    for (int i = 0; i < 100000; i++) {
        SDL_PumpEvents();
        int px = -1, py = -1;
        SDL_GetMouseState(&px, &py);
        if (px == x && py == y) return true;
    }
    return false;
}

// The pointer's window position, the state expected after Reset(), and the exact line it should
// log.
struct ResetCase {
    int windowX, windowY;
    int state;
    const char* log;
};
// Window pixels become logical units times 0.8: 539 gives 431.2, truncated to 431, which is inside
// the 368 to 431 range; 540 gives 432, which is outside. 259 gives 207.
const ResetCase kResets[] = {
    {500, 250, BUTTON_HOVER, "WINDOWS~! Status: 1, Mouse: 400x200, Wnd: 368x144 -> 64x64\n"},
    {400, 200, BUTTON_NORMAL, "WINDOWS~! Status: 0, Mouse: 320x160, Wnd: 368x144 -> 64x64\n"},
    {539, 259, BUTTON_HOVER, "WINDOWS~! Status: 1, Mouse: 431x207, Wnd: 368x144 -> 64x64\n"},
    {540, 259, BUTTON_NORMAL, "WINDOWS~! Status: 0, Mouse: 432x207, Wnd: 368x144 -> 64x64\n"},
};

// Reset() reads the real pointer and takes the hover or normal look to match it; it also drops any
// click not yet collected.
TEST_F(ButtonDraw, ResetTakesTheLookOfTheRealPointerInLogicalUnits) {
    for (const ResetCase& c : kResets) {
        ASSERT_TRUE(WarpPointer(c.windowX, c.windowY)) << c.windowX << "x" << c.windowY;
        Button b(368, 144, 64, 64, Point(0, 0), Point(32, 0), Point(64, 0));
        b.Update(Down(400, 200));
        // Leaves a click pending, so the test can check that Reset() discards it.
        b.Update(Up(400, 200));  // a click not yet collected
        testing::internal::CaptureStdout();
        b.Reset();
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        EXPECT_EQ(b.state, c.state) << c.windowX << "x" << c.windowY;
        EXPECT_FALSE(b.IsClicked());
    }
}

}  // namespace
