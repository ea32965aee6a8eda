// tests/shell/menu_test.cpp
#include "shell/Menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "story/Parser.h"
#include "story/game.h"
#include "support/FakeClock.h"
#include "support/GlTest.h"
#include "support/ImageCacheTest.h"
#include "support/LogCount.h"
#include "support/ScriptHarness.h"

namespace {

// Every glyph is a 16 by 32 cell, 8 by 16 units on screen, except 'n',
// which is 7 units wide: 29 letters 'w' and one 'n' make 239 units.
void UseBlockFont() {
    for (Rect& cell : Text::fontRects) cell = Rect{0, 0, 16, 32};
    Text::fontRects['n'].w = 14;
}

std::string Captured(void (*run)()) {
    testing::internal::CaptureStdout();
    run();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The pointer the buttons see when a menu opens, in window pixels: the
// display's real one is shared by every test running on it.
int pointerX, pointerY;
void ReadTestPointer(int* x, int* y) {
    *x = pointerX;
    *y = pointerY;
}

// Nothing of a game under the menus: no background, characters, overlay or
// pictures.
void EmptyScene() {
    ClearCharacters();
    bg.clear();
    pics.clear();
    fade.clear();
    fade.set(0, 0, 0);
}

// The menus as the program starts them, over an empty scene and a temporary
// data directory without an interface sheet (its cells draw untextured),
// with the pointer in the window's corner, away from every button.
class Menus : public ImageCacheTest {
protected:
    FakeClock clock{5000};

    void SetUp() override {
        ImageCacheTest::SetUp();
        EmptyScene();
        pointerX = pointerY = 0;
        readPointer = ReadTestPointer;
        UseBlockFont();
        menuType = MENU_INTRO;
        menuAlpha = 0;
        returnToGame = false;
        eboxSelected = false;
        timer = 0;
        delta = 0;
        testing::internal::CaptureStdout();
        MenuInit();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        MenuQuit();
        EmptyScene();
        testing::internal::GetCapturedStdout();
        ImageCacheTest::TearDown();
        readPointer = ReadRealPointer;
    }

    // One menu frame: its events, then MenuLoop.
    void Frame(const std::vector<Event>& events, float seconds = 0.02f) {
        clock.advance((Uint32)(seconds * 1000));
        delta = seconds;
        for (const Event& e : events) MenuUpdate(e);
        MenuLoop();
    }
    void Settle() {
        for (int i = 0; i < 100 && returnToGame && menuType != MENU_NONE; i++) Frame({});
    }
    // A press and release on the middle of a button.
    void Click(const Button& b) {
        Frame({{EVENT_MOUSE_DOWN, b.x + 32, b.y + 32}, {EVENT_MOUSE_UP, b.x + 32, b.y + 32}});
    }
    void Open(MENU_TYPE t) {
        testing::internal::CaptureStdout();
        menuType = MENU_NONE;
        SetMenuType(MENU_PAUSE);
        if (t != MENU_PAUSE) SetMenuType(t);
        testing::internal::GetCapturedStdout();
    }
    void Slots(const std::vector<std::string>& names) {
        for (const std::string& name : names) dir.write("save/" + name, "x");
    }
    void Type(const std::string& text) {
        for (char c : text) MenuUpdate(Event(EVENT_KEY, (unsigned char)c, 0));
    }
    void FocusField() { MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 130)); }
};

TEST_F(Menus, StartUpPictureEndsASecondAfterItsFirstFrame) {
    Frame({});  // takes the tick
    Frame({}, 0.99f);
    EXPECT_EQ(menuType, MENU_INTRO);
    EXPECT_FALSE(returnToGame);
    Frame({}, 0.01f);
    EXPECT_TRUE(returnToGame);
    EXPECT_EQ(menuType, MENU_INTRO);  // still drawn while it fades out
    Settle();
    EXPECT_EQ(menuType, MENU_NONE);
}

struct IntroInputCase {
    const char* input;
    Event event;
    bool ends;
};
const IntroInputCase kIntroInputs[] = {
    {"left press", {EVENT_MOUSE_DOWN, 10, 10}, true},   {"typed a", {EVENT_KEY, 'a', 0}, true},
    {"Escape's key", {EVENT_KEY, 0, KEY_ESCAPE}, true}, {"Space's key", {EVENT_KEY, 32, 0}, true},
    {"Enter", {EVENT_KEY, 0, KEY_ENTER}, true},         {"Backspace", {EVENT_KEY, 0, KEY_BACKSPACE}, true},
    {"release", {EVENT_MOUSE_UP, 10, 10}, false},       {"pointer move", {EVENT_MOUSE_MOVE, 10, 10}, false},
    {"wheel", {EVENT_WHEEL_DOWN, 10, 10}, false},       {"Escape alone", {EVENT_ESCAPE, 0, 0}, false},
    {"Space alone", {EVENT_SPACE, 0, 0}, false},
};

TEST_F(Menus, StartUpPictureEndsOnAPressOrATypedKeyOnly) {
    for (const IntroInputCase& c : kIntroInputs) {
        returnToGame = false;
        menuType = MENU_INTRO;
        testing::internal::CaptureStdout();
        MenuUpdate(c.event);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(returnToGame, c.ends) << c.input;
    }
}

TEST_F(Menus, SlowFirstFrameShowsTheStartUpPictureAtOnce) {
    Frame({}, 0.5f);
    EXPECT_EQ(menuAlpha, 255);
}

// Each row: the menu opened, the button clicked, the menu that follows,
// and whether the opacity is kept (or the menu fades out).
struct TransitionCase {
    MENU_TYPE from;
    int button;
    MENU_TYPE to;
    bool fadesOut;
};
const TransitionCase kTransitions[] = {
    {MENU_PAUSE, 0, MENU_NONE, true},  {MENU_PAUSE, 1, MENU_SAVE, false},
    {MENU_PAUSE, 2, MENU_LOAD, false}, {MENU_SAVE, 0, MENU_PAUSE, false},
    {MENU_LOAD, 0, MENU_PAUSE, false}, {MENU_SAVE, 1, MENU_SAVE, false},  // an empty name cannot be saved
    {MENU_LOAD, 2, MENU_LOAD, false},                                     // nor loaded
};

TEST_F(Menus, ButtonsMoveBetweenTheMenus) {
    for (const TransitionCase& c : kTransitions) {
        Open(c.from);
        menuAlpha = 100;
        testing::internal::CaptureStdout();
        Click(button[c.button]);
        std::string log = testing::internal::GetCapturedStdout();
        std::string row = std::to_string(c.from) + " button " + std::to_string(c.button);
        EXPECT_EQ(returnToGame, c.fadesOut) << row;
        if (c.fadesOut) {
            Settle();
        } else {
            EXPECT_FLOAT_EQ(menuAlpha, 100 + 512 * 0.02f) << row;  // still fading in
        }
        EXPECT_EQ(menuType, c.to) << row;
        if (c.from == c.to) {
            EXPECT_EQ(Count(log, "ERROR, wrong filename?: \n"), 1) << row << log;
        }
    }
}

TEST_F(Menus, PauseMenuFadesInFromNothingOnlyFromTheGame) {
    menuType = MENU_NONE;
    menuAlpha = 40;
    testing::internal::CaptureStdout();
    SetMenuType(MENU_PAUSE);
    EXPECT_EQ(menuAlpha, 0);
    Frame({}, 0.25f);
    EXPECT_FLOAT_EQ(menuAlpha, 128);
    SetMenuType(MENU_SAVE);
    SetMenuType(MENU_PAUSE);
    testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(menuAlpha, 128);
}

TEST_F(Menus, EscapeEnterAndSpaceDoNotLeaveAMenu) {
    for (MENU_TYPE t : {MENU_PAUSE, MENU_SAVE, MENU_LOAD}) {
        Open(t);
        Frame({{EVENT_ESCAPE, 0, 0},
               {EVENT_KEY, 0, KEY_ESCAPE},
               {EVENT_KEY, 0, KEY_ENTER},
               {EVENT_SPACE, 0, 0}});
        EXPECT_EQ(menuType, t);
        EXPECT_FALSE(returnToGame);
    }
}

// A click and a press on the save button while the pause menu fades out,
// with the pointer away from the buttons and resting on the save button
// (window pixel 500, 300 is unit 400, 240) as the menu opens.
TEST_F(Menus, InputDuringAFadeOutIsDropped) {
    struct Pointer {
        int x, y, saveState;
    };
    for (Pointer p : {Pointer{0, 0, BUTTON_NORMAL}, Pointer{500, 300, BUTTON_HOVER}}) {
        pointerX = p.x;
        pointerY = p.y;
        Open(MENU_PAUSE);
        Click(button[0]);
        ASSERT_TRUE(returnToGame);
        testing::internal::CaptureStdout();
        Frame({{EVENT_MOUSE_DOWN, 400, 240}, {EVENT_MOUSE_UP, 400, 240}});
        Frame({{EVENT_MOUSE_DOWN, 400, 240}});
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(button[1].state, p.saveState) << p.x;
        EXPECT_EQ(button[2].state, BUTTON_NORMAL) << p.x;
        EXPECT_EQ(Count(log, "Clicked mouse at"), 0) << p.x;
        Settle();
        EXPECT_EQ(menuType, MENU_NONE) << p.x;
        EXPECT_FALSE(button[1].IsClicked()) << p.x;
    }
}

// The buttons' positions in each menu, from their "WINDOWS~!" lines.
struct ResetCase {
    MENU_TYPE menu;
    const char* windows[3];
};
const ResetCase kResets[] = {
    {MENU_PAUSE, {"368x144", "368x208", "368x272"}},
    {MENU_SAVE, {"464x304", "272x304", "368x272"}},
    {MENU_LOAD, {"464x304", "368x208", "272x304"}},
};

TEST_F(Menus, EveryMenuChangeResetsTheThreeButtons) {
    for (const ResetCase& c : kResets) {
        menuType = MENU_NONE;
        testing::internal::CaptureStdout();
        SetMenuType(MENU_PAUSE);
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        SetMenuType(c.menu);
        std::string log = testing::internal::GetCapturedStdout();
        std::vector<std::string> windows;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            int state = -1, mx, my, x, y, w, h;
            if (sscanf(line.c_str(), "WINDOWS~! Status: %d, Mouse: %dx%d, Wnd: %dx%d -> %dx%d", &state, &mx,
                       &my, &x, &y, &w, &h) != 7)
                continue;
            EXPECT_TRUE(state == BUTTON_NORMAL || state == BUTTON_HOVER) << line;
            EXPECT_EQ(w, 64) << line;
            EXPECT_EQ(h, 64) << line;
            windows.push_back(std::to_string(x) + "x" + std::to_string(y));
        }
        ASSERT_EQ(windows.size(), 3u) << c.menu << log;
        for (int i = 0; i < 3; i++) EXPECT_EQ(windows[i], c.windows[i]) << c.menu;
    }
    EXPECT_EQ(Count(Captured([] { SetMenuType(MENU_NONE); }), "WINDOWS~!"), 0);
    EXPECT_EQ(Count(Captured([] { SetMenuType(MENU_INTRO); }), "WINDOWS~!"), 3);
}

// -- the file-name field --

TEST_F(Menus, FieldTakesANameUpTo239UnitsWide) {
    Open(MENU_SAVE);
    FocusField();
    testing::internal::CaptureStdout();
    Type(std::string(29, 'w') + "n");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(eboxFilename.GetText(), std::string(29, 'w') + "n");
    EXPECT_NE(log.find("EBOX FNAME W: 239\n"), std::string::npos);
    MenuUpdate(Event(EVENT_KEY, 0, KEY_BACKSPACE));
    testing::internal::CaptureStdout();
    Type("w");  // 240 units
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "EBOX FNAME W: 240\n");
    EXPECT_EQ(eboxFilename.GetText(), std::string(29, 'w'));
    EXPECT_EQ(eboxFilename.GetRealBounds().w, 232);
    EXPECT_TRUE(eboxFilename.IsTextReady());
}

// A typed character, by its code, against the field's text after it (typed
// after "ab") and the lines printed: a character becomes its Windows-1250
// byte; control characters and characters without a byte are refused
// without a line.
struct TypedCase {
    const char* what;
    int code;
    const char* field;
    const char* log;
};
const TypedCase kTyped[] = {
    {"ASCII letter", 'x', "abx", "EBOX FNAME W: 24\n"},
    {"blank", ' ', "ab ", "EBOX FNAME W: 24\n"},
    {"slash (the save refuses it)", '/', "ab/", "EBOX FNAME W: 24\n"},
    {"z with dot above", 0x17C, "ab\xBF", "EBOX FNAME W: 24\n"},
    {"l with stroke", 0x142, "ab\xB3", "EBOX FNAME W: 24\n"},
    {"o with acute", 0xF3, "ab\xF3", "EBOX FNAME W: 24\n"},
    {"c with acute", 0x107, "ab\xE6", "EBOX FNAME W: 24\n"},
    {"capital A with ogonek", 0x104, "ab\xA5", "EBOX FNAME W: 24\n"},
    {"euro sign", 0x20AC, "ab\x80", "EBOX FNAME W: 24\n"},
    {"tab", '\t', "ab", ""},
    {"bell", 7, "ab", ""},
    {"unit separator", 31, "ab", ""},
    {"delete", 127, "ab", ""},
    {"C1 control", 0x85, "ab", ""},
    {"n with tilde, not in the code page", 0xF1, "ab", ""},
    {"CJK ideograph", 0x4E2D, "ab", ""},
};

TEST_F(Menus, FieldTakesTheCodePageByteOfATypedCharacter) {
    for (const TypedCase& c : kTyped) {
        Open(MENU_SAVE);
        FocusField();
        testing::internal::CaptureStdout();
        Type("ab");
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        MenuUpdate(Event(EVENT_KEY, c.code, 0));
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.what;
        EXPECT_EQ(eboxFilename.GetText(), c.field) << c.what;
        EXPECT_EQ(eboxFilename.GetRealBounds().w, 8 * (int)strlen(c.field)) << c.what;
    }
}

// "zażółć" typed, saved, listed and loaded again: the slot's file is named
// by the code page's bytes.
TEST_F(Menus, TypedPolishNameIsSavedListedAndLoadedByItsBytes) {
    const std::string bytes = "za\xBF\xF3\xB3\xE6";
    ScriptHarness story;
    story.dir.write("save/.keep", "");
    story.script("page.ini", "1 0=str Hi\n1 1=stop\n");
    story.start("page.ini");
    Open(MENU_SAVE);
    FocusField();
    testing::internal::CaptureStdout();
    for (int code : {(int)'z', (int)'a', 0x17C, 0xF3, 0x142, 0x107}) MenuUpdate(Event(EVENT_KEY, code, 0));
    Click(button[1]);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(returnToGame) << log;
    EXPECT_TRUE(story.dir.exists("save/" + bytes));
    Open(MENU_LOAD);
    ASSERT_EQ(listSaves, std::vector<std::string>{bytes});
    EXPECT_EQ(listSavesText[0].GetText(), bytes);
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 170));
    EXPECT_EQ(eboxFilename.GetText(), bytes);
    testing::internal::CaptureStdout();
    Click(button[2]);
    log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(returnToGame) << log;
    EXPECT_EQ(Count(log, "ERROR, wrong filename?"), 0) << log;
    EXPECT_EQ(story.parser().scriptName, "page.ini");
}

TEST_F(Menus, BackspaceRemovesTheLastByte) {
    Open(MENU_SAVE);
    MenuUpdate(Event(EVENT_KEY, 0, KEY_BACKSPACE));  // empty: nothing
    EXPECT_EQ(eboxFilename.GetText(), "");
    FocusField();
    testing::internal::CaptureStdout();
    Type("abc");
    testing::internal::GetCapturedStdout();
    MenuUpdate(Event(EVENT_KEY, 0, KEY_BACKSPACE));
    EXPECT_EQ(eboxFilename.GetText(), "ab");
    EXPECT_EQ(eboxFilename.GetRealBounds().w, 16);
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 10, 10));  // the focus goes
    MenuUpdate(Event(EVENT_KEY, 0, KEY_BACKSPACE));
    MenuUpdate(Event(EVENT_KEY, 'x', 0));
    EXPECT_EQ(eboxFilename.GetText(), "ab");
}

TEST_F(Menus, LoadMenuTakesNoTyping) {
    Open(MENU_SAVE);
    FocusField();
    Open(MENU_LOAD);
    ASSERT_TRUE(eboxSelected);  // the focus is kept, but not used
    MenuUpdate(Event(EVENT_KEY, 'x', 0));
    EXPECT_EQ(eboxFilename.GetText(), "");
}

TEST_F(Menus, FieldStandsInTheMiddleOfItsImage) {
    Open(MENU_SAVE);
    Rect r = eboxFilename.GetRealBounds();
    EXPECT_EQ(r.x, 280);
    EXPECT_EQ(r.y, 132);  // 140 minus half of 16
    EXPECT_EQ(fontH, 16);
    EXPECT_EQ(LIST_SAVE_H, 96);
}

TEST_F(Menus, TypedNameNeverLeavesTheSaveDirectory) {
    dir.write("save/keep", "x");
    for (const char* name : {"../escaped", "../../escaped", "..", "../save/../../escaped"}) {
        Open(MENU_SAVE);
        FocusField();
        testing::internal::CaptureStdout();
        Type(name);
        Click(button[1]);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(menuType, MENU_SAVE) << name;
        EXPECT_NE(log.find(std::string("ERROR, wrong filename?: ") + name + "\n"), std::string::npos) << name;
    }
    EXPECT_FALSE(dir.exists("escaped"));
    EXPECT_FALSE(std::ifstream(dir.root + "/escaped").good());
    EXPECT_EQ(dir.read("save/keep"), "x");
}

// -- the list of slots --

TEST_F(Menus, ListHoldsRegularFilesOnly) {
    Slots({"one", "two"});
    dir.write("save/.two.Xy12ab", "partial");
    dir.write("save/deeper/three", "x");
    // Opening a pipe would wait for a writer for ever.
    ASSERT_EQ(mkfifo((dir.root + "/data/save/pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("gone", (dir.root + "/data/save/dangling").c_str()), 0);
    Open(MENU_LOAD);
    testing::internal::CaptureStdout();
    UpdateSavesList();
    std::string log = testing::internal::GetCapturedStdout();
    std::vector<std::string> names = listSaves;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
    ASSERT_NE(log.find("Saves:\n"), std::string::npos);
    std::string listed = log.substr(log.find("Saves:\n"));
    EXPECT_EQ(listed, "Saves:\n\t" + listSaves[0] + "\n\t" + listSaves[1] + "\n");
    ASSERT_EQ(listSavesText.size(), 2u);
    EXPECT_EQ(listSavesText[1].GetText(), listSaves[1]);
    EXPECT_EQ(listSavesText[1].y, 168 + 16);
    EXPECT_TRUE(listSavesText[1].IsTextReady());
}

TEST_F(Menus, MissingSaveDirectoryGivesAnEmptyList) {
    Open(MENU_SAVE);
    testing::internal::CaptureStdout();
    UpdateSavesList();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(listSaves.empty());
    EXPECT_NE(log.find("FAIL: ListDir: Nie udalo sie otworzyc folderu\nSaves:\n"), std::string::npos);
}

TEST_F(Menus, PressOnARowPicksItsName) {
    Slots({"only"});
    Open(MENU_SAVE);
    FocusField();
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 170));
    EXPECT_EQ(listSaveSelectedIndex, 0);
    EXPECT_EQ(eboxFilename.GetText(), "only");
    EXPECT_FALSE(eboxSelected);
    FocusField();  // the focus clears the selection but keeps the text
    EXPECT_EQ(listSaveSelectedIndex, -1);
    EXPECT_EQ(eboxFilename.GetText(), "only");
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 170));
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 168 + 16));  // below the last name
    EXPECT_EQ(listSaveSelectedIndex, -1);
    EXPECT_EQ(eboxFilename.GetText(), "");
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 170));
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 520, 170));  // right of the list: nothing
    EXPECT_EQ(listSaveSelectedIndex, 0);
}

// Which names the six rows show, by the row standing at each row's place.
// The list and the caret are drawn in this grey.
const Rgba kLightGrey{240, 240, 240, 255};
// The focused field's cell of the drawing tests' interface sheet.
const Rgba kFocused{0, 255, 255, 255};

std::vector<std::string> VisibleNames() {
    std::vector<std::string> shown;
    for (int k = 0; k < 6; k++)
        for (const Text& row : listSavesText)
            if (row.y == 168 + k * fontH) shown.push_back(row.GetText());
    return shown;
}

TEST_F(Menus, WheelScrollsOnlyALongList) {
    Slots({"n0", "n1", "n2", "n3", "n4", "n5"});
    Open(MENU_LOAD);
    std::vector<std::string> six = VisibleNames();
    MenuUpdate(Event(EVENT_WHEEL_DOWN, 0, 0));
    EXPECT_EQ(listSaveBegIndex, 0);
    EXPECT_EQ(VisibleNames(), six);

    Slots({"n6", "n7"});
    Open(MENU_LOAD);
    const std::vector<std::string> names = listSaves;
    MenuUpdate(Event(EVENT_WHEEL_DOWN, 0, 0));
    MenuUpdate(Event(EVENT_WHEEL_DOWN, 0, 0));
    EXPECT_EQ(listSaveBegIndex, 2);
    EXPECT_EQ(VisibleNames(), std::vector<std::string>(names.begin() + 2, names.end()));
    MenuUpdate(Event(EVENT_WHEEL_DOWN, 0, 0));
    EXPECT_EQ(listSaveBegIndex, 2);
    MenuUpdate(Event(EVENT_WHEEL_UP, 0, 0));
    EXPECT_EQ(listSaveBegIndex, 1);
    EXPECT_EQ(VisibleNames(), std::vector<std::string>(names.begin() + 1, names.begin() + 7));
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 168));  // the top row is name 1
    EXPECT_EQ(eboxFilename.GetText(), names[1]);
}

TEST_F(Menus, ReopeningShowsAFreshList) {
    Slots({"a1", "a2", "a3", "a4", "a5", "a6", "a7"});
    Open(MENU_SAVE);
    MenuUpdate(Event(EVENT_WHEEL_DOWN, 0, 0));
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 170));
    Slots({"later"});
    Open(MENU_SAVE);
    EXPECT_EQ(listSaveBegIndex, 0);
    EXPECT_EQ(listSaveSelectedIndex, -1);
    EXPECT_EQ(eboxFilename.GetText(), "");
    EXPECT_NE(std::find(listSaves.begin(), listSaves.end(), "later"), listSaves.end());
}

TEST_F(Menus, ListWithRowsOfNoHeightTakesNoClick) {
    Slots({"one"});
    Text::fontRects[0].h = 1;  // half a unit high at scale 0.5
    Open(MENU_SAVE);
    EXPECT_EQ(fontH, 0);
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 168));
    EXPECT_EQ(listSaveSelectedIndex, -1);
}

// -- drawing --

class MenuDrawing : public Menus {
protected:
    // The interface sheet: each cell the menus use has its own colour.
    void SetUp() override {
        Menus::SetUp();
        std::vector<unsigned char> rgba(512 * 512 * 4, 0);
        auto fill = [&](int x, int y, int w, int h, Rgba c) {
            for (int j = y; j < y + h; j++)
                for (int i = x; i < x + w; i++) {
                    unsigned char* p = &rgba[(j * 512 + i) * 4];
                    p[0] = (unsigned char)c.r, p[1] = (unsigned char)c.g, p[2] = (unsigned char)c.b,
                    p[3] = 255;
                }
        };
        fill(0, 192, 100, 230, kRed);  // pause panel
        // The pointer rests away from the buttons: they show their normal look.
        fill(0, 0, 64, 64, kGreen);        // back
        fill(192, 0, 64, 64, kYellow);     // save
        fill(128, 0, 64, 64, kMagenta);    // load
        fill(100, 192, 256, 256, kBlue);   // save and load panel
        fill(256, 0, 240, 40, kWhite);     // field without focus
        fill(256, 40, 240, 40, kFocused);  // field with focus
        dir.write("hud/sheet-follows", "");
        WriteTga(dir.root + "/data/hud/menu_all.tga", 512, 512, rgba);
        WriteSolidTga(dir.root + "/data/pelmor.png", 200, 100, kMagenta);
        testing::internal::CaptureStdout();
        MenuQuit();
        Button::guiSrf = engine.LoadIMG("hud/menu_all.tga");
        testing::internal::GetCapturedStdout();
    }
    void Show() {
        testing::internal::CaptureStdout();
        engine.Clear();
        MenuShow();
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(MenuDrawing, StartUpPictureStandsOnBlack) {
    menuAlpha = 255;
    Show();
    EXPECT_EQ(LogicalPixel(50, 50), kBlack);
    EXPECT_EQ(LogicalPixel(102, 122), kMagenta);
    EXPECT_EQ(LogicalPixel(297, 217), kMagenta);
    EXPECT_EQ(LogicalPixel(300, 219), kBlack);
}

TEST_F(MenuDrawing, PauseMenuShowsItsPanelAndButtons) {
    Open(MENU_PAUSE);
    menuAlpha = 255;
    Show();
    EXPECT_EQ(LogicalPixel(353, 128), kRed);
    EXPECT_EQ(LogicalPixel(447, 352), kRed);
    EXPECT_EQ(LogicalPixel(400, 176), kGreen);
    EXPECT_EQ(LogicalPixel(400, 240), kYellow);
    EXPECT_EQ(LogicalPixel(400, 304), kMagenta);
    EXPECT_EQ(LogicalPixel(349, 200), (Rgba{0, 128, 255, 255}));  // the clear colour
}

TEST_F(MenuDrawing, PictureCellsFadeWithTheMenu) {
    Open(MENU_PAUSE);
    menuAlpha = 128;
    Show();
    Rgba c = LogicalPixel(353, 128);
    EXPECT_NEAR(c.r, 128, 2);  // half red over the clear colour's blue
    EXPECT_NEAR(c.b, 127, 2);
}

TEST_F(MenuDrawing, SaveMenuShowsFieldListAndSelection) {
    Slots({"aa"});
    Open(MENU_SAVE);
    menuAlpha = 255;
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 170));
    Show();
    EXPECT_EQ(LogicalPixel(275, 115), kBlue);
    EXPECT_EQ(LogicalPixel(500, 125), kWhite);      // the field
    EXPECT_EQ(LogicalPixel(290, 140), kBlack);      // its text "aa"
    EXPECT_EQ(LogicalPixel(510, 200), kLightGrey);  // the list
    Rgba selected = LogicalPixel(510, 170);         // the highlight under row 0
    EXPECT_NEAR(selected.r, 240 * 159 / 255, 2);
    EXPECT_EQ(LogicalPixel(300, 304 + 32), kYellow);  // save button
    EXPECT_EQ(LogicalPixel(490, 336), kGreen);        // back button
}

TEST_F(MenuDrawing, CaretBlinksTwoUnitsRightOfTheText) {
    Open(MENU_SAVE);
    FocusField();
    menuAlpha = 0;          // only the rectangles and texts show
    FakeClock::now = 4000;  // 4000 / 200 is even: on
    Show();
    EXPECT_EQ(LogicalPixel(282, 133), kLightGrey);
    EXPECT_EQ(LogicalPixel(283, 147), kLightGrey);
    EXPECT_FALSE(LogicalPixel(284, 140) == kLightGrey);
    FakeClock::now = 4200;  // off
    Show();
    EXPECT_FALSE(LogicalPixel(282, 140) == kLightGrey);
    FakeClock::now = 4399;
    Show();
    EXPECT_FALSE(LogicalPixel(282, 140) == kLightGrey);
    FakeClock::now = 4400;
    testing::internal::CaptureStdout();
    Type("ab");
    testing::internal::GetCapturedStdout();
    Show();
    EXPECT_EQ(LogicalPixel(298, 140), kLightGrey);  // 280 + 16 + 2
    EXPECT_FALSE(LogicalPixel(282, 140) == kLightGrey);
}

// The load menu shows its own two buttons and the name picked from the list
// where the field stands, without the save menu's field image or caret,
// also when the field kept the focus from the save menu.
TEST_F(MenuDrawing, LoadMenuShowsItsButtonsAndTheNameWithoutTheField) {
    Slots({"aa"});
    for (bool focused : {false, true}) {
        Open(MENU_LOAD);
        eboxSelected = focused;
        menuAlpha = 255;
        MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 170));
        FakeClock::now = 4000;  // a caret would be on
        Show();
        EXPECT_EQ(LogicalPixel(300, 336), kMagenta) << focused;  // load button
        EXPECT_EQ(LogicalPixel(490, 336), kGreen) << focused;    // back button
        EXPECT_EQ(LogicalPixel(290, 140), kBlack) << focused;    // the name "aa"
        EXPECT_EQ(LogicalPixel(500, 125), kBlue) << focused;     // the panel, no field
        EXPECT_EQ(LogicalPixel(298, 140), kBlue) << focused;     // no caret after the name
    }
}

// The highlight stands under the selected name wherever the wheel moves it,
// is gone while the name is out of view and comes back with it.
TEST_F(MenuDrawing, HighlightFollowsTheSelectedNameAsTheListScrolls) {
    Slots({"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"});
    Open(MENU_LOAD);
    menuAlpha = 255;
    MenuUpdate(Event(EVENT_MOUSE_DOWN, 300, 168 + 16 + 2));  // the second row
    ASSERT_EQ(listSaveSelectedIndex, 1);
    struct Step {
        int wheel;           // 0: no step
        int highlightedRow;  // -1: none in view
    };
    const Step steps[] = {{0, 1}, {EVENT_WHEEL_DOWN, 0}, {EVENT_WHEEL_DOWN, -1}, {EVENT_WHEEL_UP, 0}};
    for (const Step& step : steps) {
        if (step.wheel) MenuUpdate(Event(step.wheel, 0, 0));
        Show();
        for (int k = 0; k < 6; k++) {
            Rgba c = LogicalPixel(510, 168 + k * 16 + 8);
            std::string where =
                "first row " + std::to_string(listSaveBegIndex) + ", row " + std::to_string(k);
            if (k == step.highlightedRow) {
                EXPECT_NEAR(c.r, 240 * 159 / 255, 2) << where;
            } else {
                EXPECT_EQ(c, kLightGrey) << where;
            }
        }
    }
}

}  // namespace
