// tests/story/game_frame_test.cpp
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "scene/Button.h"
#include "scene/Character.h"
#include "story/Dialog.h"
#include "story/game.h"
#include "support/FakeClock.h"
#include "support/GlTest.h"
#include "support/ImageCacheTest.h"
#include "support/TempDataDir.h"

namespace {

// Reads the fixture definitions whole, in binary so no byte is changed. A file that cannot be
// opened gives an empty string.
std::string FixtureDefinitions() {
    std::ifstream in(MERVALA_FIXTURES "/characters/characters.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A font whose every glyph is one white 16 by 32 cell: 8 by 16 on screen.
void WriteFont(const TempDataDir& dir) {
    // 256 table lines, one per byte value, each naming the same 16 by 32 cell, so any character
    // draws the same white block.
    WriteSolidTga(dir.root + "/data/font.png", 16, 32, Rgba{255, 255, 255, 255});
    std::ostringstream table;
    for (int i = 0; i < 256; i++) table << "0 0 16 32\n";
    dir.write("font.cfg", table.str());
}

// Runs the function with stdout captured and returns what it printed. The flush moves buffered C
// output into the capture before the capture ends.
std::string Quietly(void (*run)()) {
    testing::internal::CaptureStdout();
    run();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// State off with no batch due counts as no open dialog for the drawing code. It is called after
// GameInit and in TearDown so dialog state never carries from one test to the next.
void CloseDialog() {
    Dialog::pars.state = PARSER_OFF;
    Dialog::pars.busy = false;
}

// The game started as at start-up, over the fixture's definitions; the
// guard's sheet is blue where its pose is cut out.
class GameFrame : public GlTest {
protected:
    TempDataDir dir;
    FakeClock clock{1000};
    // The font and the definitions are written before GameInit, which fails without them (see the
    // GameStart tests). Start-up output is captured only to keep the log quiet.
    void SetUp() override {
        GlTest::SetUp();
        WriteFont(dir);
        dir.write("characters/characters.ini", FixtureDefinitions());
        WriteSolidTga(dir.root + "/data/guard.tga", 80, 160, kBlue);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(GameInit());
        Sprite::init();
        testing::internal::GetCapturedStdout();
        CloseDialog();
    }
    // Shuts the game down quietly, then resets each global these tests touch. delta goes back to 0
    // so a later test's first frame starts with no fade progress carried over.
    void TearDown() override {
        Quietly([] {
            Sprite::quit();
            GameQuit();
        });
        CloseDialog();
        charName.SetText("", false);
        selectedChar = nullptr;
        engine.FreeIMG(Button::guiSrf);
        Button::guiSrf = Surface();
        EmptyImageCache();
        delta = 0;
    }
    // An empty animation and file and a speed of 0 make a standing character with no walk. Its log
    // line is swallowed.
    Character* add(const char* id, int x, int y, const char* sprite = "guard") {
        testing::internal::CaptureStdout();
        Character* c = AddCharacter(id, x, y, sprite, "", "", 0, 0, 0);
        testing::internal::GetCapturedStdout();
        return c;
    }
    // A red background over the whole screen, already faded in.
    void redBackground() { bg.addColor(0, 0, 0, 0, 255, 0, 0, 255, 800, 480, 255, 255); }
    // A green overlay of 420 by 400 at the top-left corner, fully opaque.
    void greenOverlay() {
        WriteSolidTga(dir.root + "/data/over.tga", 420, 400, kGreen);
        testing::internal::CaptureStdout();
        fade.set(engine.LoadIMG("over.tga"));
        testing::internal::GetCapturedStdout();
        fade.set(255, 255, 0);
    }
    // The interface sheet: magenta, with the continue mark's cell yellow.
    void interfaceSheet() {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < 486; y++)
            for (int x = 0; x < 64; x++) {
                bool mark = y >= 454;
                unsigned char px[4] = {255, (unsigned char)(mark ? 255 : 0), (unsigned char)(mark ? 0 : 255),
                                       255};
                rgba.insert(rgba.end(), px, px + 4);
            }
        dir.write("hud/menu_all.png", "");
        WriteTga(dir.root + "/data/hud/menu_all.png", 64, 486, rgba);
        testing::internal::CaptureStdout();
        Button::guiSrf = engine.LoadIMG("hud/menu_all.png");
        testing::internal::GetCapturedStdout();
    }
    // One whole frame: clear, step the layers with GameLoop, then draw. onlyScene true leaves out
    // the dialog, the continue mark and the name label, as the tests below check.
    void frame(bool onlyScene) {
        engine.Clear();
        GameLoop();
        GameShow(onlyScene);
    }
};

// (425, 450) lies right of the overlay and (380, 450) below it, so both show the guard's blue.
// (380, 380) is inside both, so the overlay's green wins.
TEST_F(GameFrame, DrawsCharactersOverTheBackgroundAndTheOverlayOverThem) {
    redBackground();
    add("g", 400, 470);  // the guard's pose covers (368, 342) to (431, 469)
    greenOverlay();      // covers x below 420 and y below 400
    frame(false);
    EXPECT_EQ(LogicalPixel(600, 100), kRed);
    EXPECT_EQ(LogicalPixel(425, 450), kBlue);
    EXPECT_EQ(LogicalPixel(380, 450), kBlue);
    EXPECT_EQ(LogicalPixel(380, 380), kGreen);
    EXPECT_EQ(LogicalPixel(100, 100), kGreen);
    EXPECT_EQ(LogicalPixel(600, 450), kRed);
}

// The character added last draws on top. SetTop on the front of the list, the guard, then puts it
// above the girl.
TEST_F(GameFrame, DrawsTheLastCharacterOnTop) {
    WriteSolidTga(dir.root + "/data/girl0.tga", 16, 16, kYellow);
    add("g", 400, 470);
    add("a", 400, 470, "girl");  // 16 by 16 standing on (400, 470)
    frame(false);
    EXPECT_EQ(LogicalPixel(400, 460), kYellow);
    EXPECT_EQ(LogicalPixel(400, 440), kBlue);
    characters.front()->SetTop();
    frame(false);
    EXPECT_EQ(LogicalPixel(400, 460), kBlue);
}

// Ten frames of 0.1 s outlast the panel's 0.5 s fade, so it is fully in. Each channel under it
// drops to round(255 × 127 / 255) = 127, within 1. A scene-only frame leaves the pixels undimmed.
TEST_F(GameFrame, DrawsTheDialogPanelOverTheSceneUnlessOnlyTheSceneIsShown) {
    redBackground();
    add("g", 400, 470);
    greenOverlay();
    dialbg.set(360, 380, 100, 60);  // black, 128 of 255 opaque, fading in
    delta = 0.1f;
    for (int i = 0; i < 10; i++) frame(false);
    auto darkened = [](int c) { return (int)std::lround(c * (255 - 128) / 255.0); };
    Rgba overOverlay = LogicalPixel(380, 390), overCharacter = LogicalPixel(425, 430),
         overBg = LogicalPixel(450, 390);
    EXPECT_NEAR(overOverlay.g, darkened(255), 1);
    EXPECT_EQ(overOverlay.r + overOverlay.b, 0);
    EXPECT_NEAR(overCharacter.b, darkened(255), 1);
    EXPECT_NEAR(overBg.r, darkened(255), 1);
    frame(true);
    EXPECT_EQ(LogicalPixel(380, 390), kGreen);
    EXPECT_EQ(LogicalPixel(425, 430), kBlue);
}

// The two inner points fall inside the mark and the two outer ones just outside it. The mark shows
// only when a dialog is open, no batch is due and the whole frame is drawn.
TEST_F(GameFrame, ShowsTheContinueMarkOnlyWhileADialogWaitsForTheReader) {
    interfaceSheet();
    struct MarkCase {
        const char* what;
        int state;
        bool busy;
        bool onlyScene;
        bool shown;
    };
    const MarkCase cases[] = {
        {"dialog waits for the reader", PARSER_TEXT, false, false, true},
        {"choice waits for the reader", PARSER_CHOICE, false, false, true},
        {"batch due", PARSER_TEXT, true, false, false},
        {"no dialog", PARSER_OFF, false, false, false},
        {"scene only", PARSER_TEXT, false, true, false},
    };
    for (const MarkCase& c : cases) {
        Dialog::pars.state = c.state;
        Dialog::pars.busy = c.busy;
        frame(c.onlyScene);
        Rgba black{0, 128, 255, 255};  // the clear colour
        EXPECT_EQ(LogicalPixel(737, 449), c.shown ? kYellow : black) << c.what;
        EXPECT_EQ(LogicalPixel(798, 478), c.shown ? kYellow : black) << c.what;
        EXPECT_EQ(LogicalPixel(735, 460), black) << c.what;
        EXPECT_EQ(LogicalPixel(760, 447), black) << c.what;
    }
}

// The label is hidden while a dialog is open and in a scene-only frame, and comes back once the
// dialog is closed.
TEST_F(GameFrame, ShowsTheNameLabelOnlyWhileNoDialogIsOpen) {
    charName.Construct(8, 448, 784, 32, "");
    charName.SetColor(255, 0, 255, 255);
    charName.SetText("M", false);
    charName.SetReady();
    frame(false);
    EXPECT_EQ(LogicalPixel(11, 455), kMagenta);
    Dialog::pars.state = PARSER_TEXT;
    Dialog::pars.busy = true;
    frame(false);
    EXPECT_FALSE(LogicalPixel(11, 455) == kMagenta);
    CloseDialog();
    frame(false);
    EXPECT_EQ(LogicalPixel(11, 455), kMagenta);
    frame(true);
    EXPECT_FALSE(LogicalPixel(11, 455) == kMagenta);
}

// GameShow alone moves characters by delta: a speed of 100 over 0.1 s moves x by 6, that is 10 ×
// 300 / 500. Fades advance only in GameLoop, here 255 × 0.1 s / 1 s = 25.5.
TEST_F(GameFrame, CharactersWalkWhileDrawnEvenUnderTheMenus) {
    Character* c = add("g", 0, 0);
    c->targetX = 300;
    c->targetY = 400;
    c->speed = 100;
    delta = 0.1f;
    engine.Clear();
    GameShow(true);
    EXPECT_FLOAT_EQ(c->x, 6);
    EXPECT_NEAR(c->y, 8.058, 1e-3);
    // The layers stand still without GameLoop: the background stays
    // transparent while its fade does not advance.
    bg.addBg(0, 0, 255, 255);
    GameShow(true);
    EXPECT_EQ(bg.items.back()->alpha, 0);
    GameLoop();
    EXPECT_NEAR(bg.items.back()->alpha, 25.5, 1e-3);
}

// Each layer gains 255 × delta / its fade time: 25.5 for 1 s, 51 for 0.5 s and 12.75 for 2 s.
// fade.set(0, 255, 1) gives the overlay a 1 s fade.
TEST_F(GameFrame, AGameFrameStepsEveryLayersFade) {
    greenOverlay();
    fade.set(0, 255, 1);
    bg.addBg(255, 0, 0, 255);                                 // fade time 1 s
    dialbg.set(0, 312, 800, 168);                             // 0.5 s
    pics.addColor(0, 0, 0, 2, 1, 2, 3, 255, 10, 10, 255, 0);  // 2 s
    delta = 0.1f;
    GameLoop();
    EXPECT_NEAR(bg.items.back()->alpha, 25.5, 1e-3);
    EXPECT_NEAR(dialbg.items.back()->alpha, 51, 1e-3);
    EXPECT_NEAR(fade.image.alpha, 25.5, 1e-3);
    EXPECT_NEAR(pics.items.back()->alpha, 12.75, 1e-3);
}

TEST_F(GameFrame, DrawsThePicturesOverTheOverlay) {
    greenOverlay();
    pics.addColor(0, 100, 100, 1, 255, 255, 0, 255, 50, 50, 255, 255);
    frame(true);
    EXPECT_EQ(LogicalPixel(120, 120), kYellow);
    EXPECT_EQ(LogicalPixel(200, 200), kGreen);
}

// A text page shows at its panel's opacity: the panel is shown in full.
TEST_F(GameFrame, DrawsTheDialogTextWhileADialogIsOpen) {
    // The alpha is set straight to 255 so the text is drawn at full opacity from the first frame.
    dialbg.set(8, 320, 784, 152);
    dialbg.items.back()->alpha = 255;
    Dialog::pars.state = PARSER_TEXT;
    Dialog::pars.busy = false;
    Dialog::dial.SetColor(255, 0, 255, 255);
    Dialog::dial.SetText("M", false);
    Dialog::dial.SetReady();
    frame(false);
    EXPECT_EQ(LogicalPixel(11, 327), kMagenta);
    frame(true);
    EXPECT_FALSE(LogicalPixel(11, 327) == kMagenta);
}

// One step takes the walker all the way; it is drawn where the step left it.
TEST_F(GameFrame, MovesEachCharacterBeforeDrawingIt) {
    // 10000 × 0.1 s is far more than the 300 to go, so the walk ends at 400 in one step. The guard
    // is drawn there and not at its start.
    Character* c = add("g", 100, 470);
    c->targetX = 400;
    c->targetY = 470;
    c->speed = 10000;
    delta = 0.1f;
    frame(true);
    EXPECT_EQ(c->x, 400);
    EXPECT_EQ(LogicalPixel(400, 450), kBlue);
    EXPECT_FALSE(LogicalPixel(100, 450) == kBlue);
}

TEST_F(GameFrame, AddCharacterSetsAWalkOnlyForAPositiveSpeed) {
    struct SpeedCase {
        float speed;
        int targetX;
        float kept;
    };
    // A speed of 20.9 is kept as 20 and sets a walk to (30, 40). 0.5 truncates to 0, and it, 0,
    // -20 and NaN leave no walk and targets of 0.
    const SpeedCase cases[] = {{20.9f, 30, 20}, {0.5f, 30, 0}, {0, 0, 0}, {-20, 0, 0}, {NAN, 0, 0}};
    for (const SpeedCase& s : cases) {
        testing::internal::CaptureStdout();
        Character* c = AddCharacter("w", 1, 2, "guard", "stand", "w.ini", 30, 40, s.speed);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(characters.back(), c);
        EXPECT_EQ(c->file, "w.ini");
        EXPECT_EQ(c->x, 1);
        EXPECT_EQ(c->y, 2);
        EXPECT_EQ(c->targetX, s.targetX) << s.speed;
        EXPECT_EQ(c->targetY, s.targetX ? 40 : 0) << s.speed;
        EXPECT_EQ(c->speed, s.kept) << s.speed;
    }
}

// A sprite name with no definition still yields a listed character, but it draws nothing, so the
// clear colour shows where it stands.
TEST_F(GameFrame, AddCharacterLogsItAndKeepsOneWithAnUnknownSprite) {
    testing::internal::CaptureStdout();
    Character* c = AddCharacter("ghost", 400, 470, "nobody", "stand", "g.ini", 0, 0, 0);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Character: id: ghost; name: nobody; anim: stand; file: ;\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(characters.size(), 1u);
    frame(false);
    EXPECT_EQ(LogicalPixel(400, 460), (Rgba{0, 128, 255, 255}));
}

// Lookup is by exact, case-sensitive id and returns the first match. Deleting removes only that
// first match, an unknown id changes nothing, and an empty id is matched like any other.
TEST_F(GameFrame, FindsAndRemovesTheFirstOfRepeatedIds) {
    Character* first = add("twin", 1, 0);
    Character* second = add("twin", 2, 0);
    Character* other = add("other", 3, 0);
    EXPECT_EQ(GetCharacter("twin"), first);
    EXPECT_EQ(GetCharacter("Twin"), nullptr);
    EXPECT_EQ(GetCharacter(""), nullptr);
    DelCharacter("twin");
    EXPECT_EQ(characters, (std::list<Character*>{second, other}));
    EXPECT_EQ(GetCharacter("twin"), second);
    DelCharacter("nobody");
    EXPECT_EQ(characters.size(), 2u);
    Character* unnamed = add("", 4, 0);
    EXPECT_EQ(GetCharacter(""), unnamed);
}

TEST_F(GameFrame, RemovingTheSelectedCharacterDropsTheSelection) {
    struct RemoveCase {
        const char* what;
        void (*remove)();
    };
    const RemoveCase cases[] = {
        {"deleted by id", [] { DelCharacter("chosen"); }},
        {"all removed", [] { ClearCharacters(); }},
        {"shut-down",
         [] {
             Sprite::quit();
             GameQuit();
             Character::GlobalInit();
             Text::GlobalInit();
         }},
    };
    // Each removal path must clear selectedChar. The "later" check catches a selection left
    // pointing at memory the allocator hands out again.
    for (const RemoveCase& c : cases) {
        add("other", 0, 0);
        Character* chosen = add("chosen", 0, 0);
        selectedChar = chosen;
        Quietly(c.remove);
        // A character made afterwards is not selected, also when it takes
        // the removed one's memory (as the allocator mostly gives it).
        Character* later = add("later", 0, 0);
        EXPECT_NE(selectedChar, later) << c.what << (later == chosen ? ", at the old address" : "");
        EXPECT_EQ(selectedChar, nullptr) << c.what;
        EXPECT_EQ(GetCharacter("chosen"), nullptr) << c.what;
        ClearCharacters();
    }
}

TEST_F(GameFrame, ShutDownGivesBackEachImageReferenceOnce) {
    greenOverlay();
    WriteSolidTga(dir.root + "/data/bg.tga", 8, 8, kRed);
    testing::internal::CaptureStdout();
    // Loading over.tga again gives the image a second reference, so shut-down must leave its count
    // at 1. Images with no holder besides the game leave the cache.
    Surface held = engine.LoadIMG("over.tga");  // a second holder of the overlay's image
    bg.addBg(engine.LoadIMG("bg.tga"));
    testing::internal::GetCapturedStdout();
    add("g", 0, 0);
    pics.addColor(0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 255, 0);
    dialbg.set(1, 2, 3, 4);
    std::string log = Quietly([] {
        Sprite::quit();
        GameQuit();
    });
    EXPECT_EQ(srfInfos.at("over.tga").refCount, 1);
    EXPECT_EQ(srfInfos.count("bg.tga"), 0u);
    EXPECT_EQ(srfInfos.count("guard.tga"), 0u);
    EXPECT_EQ(srfInfos.count("font.png"), 0u);
    EXPECT_TRUE(characters.empty());
    EXPECT_TRUE(bg.items.empty());
    EXPECT_TRUE(dialbg.items.empty());
    EXPECT_TRUE(pics.items.empty());
    // What the overlay's destructor does at exit: nothing more to give back.
    fade.clear();
    EXPECT_EQ(srfInfos.at("over.tga").refCount, 1);
    engine.FreeIMG(held);
    // Ready again for TearDown's shut-down.
    Quietly([] {
        Character::GlobalInit();
        Text::GlobalInit();
    });
}

// No start-up in SetUp: each test calls GameInit itself. TearDown undoes the character and text
// set-up it may have done, then empties the image cache.
class GameStart : public GlTest {
protected:
    TempDataDir dir;
    void TearDown() override {
        Quietly([] {
            Character::GlobalQuit();
            Text::GlobalQuit();
        });
        EmptyImageCache();
    }
};

// Without a font, start-up fails and logs the font error line.
TEST_F(GameStart, FailsWithoutTheFont) {
    dir.write("characters/characters.ini", FixtureDefinitions());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GameInit());
    fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FAIL: Text.SetFont: Nie znaleziono \"font.png\""),
              std::string::npos);
}

// Missing definitions make start-up fail with no log line naming them or starting with FAIL.
TEST_F(GameStart, FailsSilentlyWithoutTheCharacterDefinitions) {
    WriteFont(dir);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GameInit());
    fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("characters"), std::string::npos) << log;
    EXPECT_EQ(log.find("FAIL"), std::string::npos) << log;
}

// An empty definitions file is enough for start-up to succeed. The dialog parser then writes into
// the dialog text box, placed at y 320.
TEST_F(GameStart, SetsUpTheDialogBoxWhenEverythingIsRead) {
    WriteFont(dir);
    dir.write("characters/characters.ini", "");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(GameInit());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Dialog::pars.text, &Dialog::dial);
    EXPECT_EQ(Dialog::dial.y, 320);
}

}  // namespace
