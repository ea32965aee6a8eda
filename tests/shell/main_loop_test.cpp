// tests/shell/main_loop_test.cpp
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Sound.h"
#include "scene/Character.h"
#include "shell/MainLoop.h"
#include "shell/Menu.h"
#include "story/Dialog.h"
#include "story/game.h"
#include "support/FakeClock.h"
#include "support/GlTest.h"
#include "support/LogCount.h"
#include "support/ScriptHarness.h"
#include "support/Tone.h"

namespace {

// The frame's waits, taken on the test clock.
std::vector<Uint32> waits;
void RecordWait(Uint32 ms) {
    waits.push_back(ms);
    FakeClock::now += ms;
}

// The game running after the start-up picture, with the fixture's guard
// sprite (hit 368 to 432 by 342 to 470 when standing at 400, 470).
class Frames : public GlTest {
protected:
    ScriptHarness story;

    void SetUp() override {
        GlTest::SetUp();
        std::ifstream in(MERVALA_FIXTURES "/characters/characters.ini", std::ios::binary);
        story.dir.write("characters/characters.ini", std::string(std::istreambuf_iterator<char>(in), {}));
        testing::internal::CaptureStdout();
        Sprite::init();
        Character::GlobalInit();
        testing::internal::GetCapturedStdout();
        menuType = MENU_NONE;
        returnToGame = false;
        showOnlyBG = false;
        charName.SetText("", false);
        frameWait = RecordWait;
        pacer.swapWaits = true;
        frameRate = FrameRate();
        deltaTimer = FakeClock::now;  // each frame's delta is the time the test gives it
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        ClearCharacters();
        Sprite::quit();
        Character::GlobalQuit();
        testing::internal::GetCapturedStdout();
        frameWait = SDL_Delay;
        CloseSound();
    }

    Character* Guard(const std::string& id, int x = 400, int y = 470) {
        testing::internal::CaptureStdout();
        Character* c = AddCharacter(id, x, y, "guard", "stand", id + ".ini", 0, 0, 0);
        testing::internal::GetCapturedStdout();
        return c;
    }
    // One frame of the program with these events queued; its log.
    std::string Frame(const std::vector<Event>& events, Uint32 ms = 20) {
        story.clock.advance(ms);
        for (const Event& e : events) engine.PushEvent(e);
        testing::internal::CaptureStdout();
        MainLoop();
        return testing::internal::GetCapturedStdout();
    }
    // A page that waits for the reader's click, its text complete.
    void WaitingPage() {
        story.script("page.ini", "1 0=str Hi\n1 1=stop\n");
        story.start("page.ini");
        Frame({});
        Dialog::dial.SetReady();
        story.clock.advance(1000);
    }
};

TEST_F(Frames, MenuFrameGivesEveryEventToTheMenuAndStepsNoScript) {
    story.script("page.ini", "1 0=str Hi\n1 1=stop\n");
    story.start("page.ini");
    SetMenuType(MENU_PAUSE);
    std::string log =
        Frame({{EVENT_KEY, 32, 0}, {EVENT_SPACE, 0, 0}, {EVENT_ESCAPE, 0, 0}, {EVENT_MOUSE_UP, 400, 400}});
    EXPECT_TRUE(Dialog::isBusy());  // the batch is still due
    EXPECT_FALSE(showOnlyBG);
    EXPECT_EQ(Count(log, "Ty tu jestes od czarnej roboty~!"), 0);
    EXPECT_EQ(menuType, MENU_PAUSE);
}

TEST_F(Frames, GameFrameStepsTheScriptThenTogglesTheSceneOnlyView) {
    story.script("page.ini", "1 0=str Hi\n1 1=stop\n");
    story.start("page.ini");
    std::string log = Frame({{EVENT_KEY, 32, 0}, {EVENT_SPACE, 0, 0}});
    EXPECT_FALSE(Dialog::isBusy());
    EXPECT_EQ(Dialog::dial.GetText(), "Hi");
    EXPECT_TRUE(showOnlyBG);
    EXPECT_EQ(Count(log, "Ty tu jestes od czarnej roboty~!\n"), 1);
    Frame({{EVENT_SPACE, 0, 0}});
    EXPECT_FALSE(showOnlyBG);
}

struct EscapeCase {
    const char* dialog;
    const char* script;  // empty: no dialog
    MENU_TYPE after;
};
const EscapeCase kEscapes[] = {
    {"no dialog", "", MENU_PAUSE},
    {"a page waiting for the reader", "1 0=str Hi\n1 1=stop\n", MENU_PAUSE},
    {"a batch due after a wait", "1 0=str Hi\n1 1=w8 50\n1 2=stop\n", MENU_NONE},
};

TEST_F(Frames, EscapeOpensThePauseMenuUnlessABatchIsDue) {
    for (const EscapeCase& c : kEscapes) {
        menuType = MENU_NONE;
        Dialog::pars.state = PARSER_OFF;
        Dialog::pars.busy = false;
        if (*c.script) {
            story.script("esc.ini", c.script);
            story.start("esc.ini");
            Frame({});
        }
        Frame({{EVENT_ESCAPE, 0, 0}, {EVENT_KEY, 0, KEY_ESCAPE}});
        EXPECT_EQ(menuType, c.after) << c.dialog;
    }
}

TEST_F(Frames, ReleaseAfterEscapeInOneFrameStillGoesToTheDialog) {
    WaitingPage();
    Frame({{EVENT_ESCAPE, 0, 0}, {EVENT_MOUSE_UP, 400, 400}});
    EXPECT_EQ(menuType, MENU_PAUSE);
    EXPECT_FALSE(Dialog::isOn());  // the click paged on past node 1
}

TEST_F(Frames, ReleaseAfterEscapeInOneFrameStillSelects) {
    Guard("g");
    Frame({{EVENT_ESCAPE, 0, 0}, {EVENT_MOUSE_UP, 400, 400}});
    EXPECT_EQ(menuType, MENU_PAUSE);
    EXPECT_EQ(charName.GetText(), "Guard");
}

TEST_F(Frames, FirstReleaseOnlyEndsTheSceneOnlyView) {
    Character* g = Guard("g");
    WaitingPage();
    showOnlyBG = true;
    Frame({{EVENT_MOUSE_UP, 400, 400}});
    EXPECT_FALSE(showOnlyBG);
    EXPECT_TRUE(Dialog::isOn());  // not paged on
    Dialog::pars.state = PARSER_OFF;
    showOnlyBG = true;
    Frame({{EVENT_MOUSE_UP, 400, 400}});
    EXPECT_EQ(selectedChar, nullptr);
    Frame({{EVENT_MOUSE_UP, 400, 400}});
    EXPECT_EQ(selectedChar, g);
}

TEST_F(Frames, SecondReleaseOnACharacterStartsItsScript) {
    Character* g = Guard("g");
    Frame({{EVENT_MOUSE_UP, 368, 342}});  // the hit rectangle's corner
    EXPECT_EQ(selectedChar, g);
    EXPECT_EQ(charName.GetText(), "Guard");
    EXPECT_FALSE(Dialog::isOn());
    Frame({{EVENT_MOUSE_UP, 432, 470}});
    EXPECT_EQ(selectedChar, nullptr);
    EXPECT_EQ(charName.GetText(), "");
    EXPECT_TRUE(Dialog::isOn());
    EXPECT_EQ(Dialog::pars.scriptName, "g.ini");
    EXPECT_EQ(Dialog::pars.node, 1);
}

TEST_F(Frames, ReleaseOnEmptyGroundForgetsTheSelection) {
    Character* g = Guard("g");
    Frame({{EVENT_MOUSE_UP, 400, 400}});
    ASSERT_EQ(selectedChar, g);
    Frame({{EVENT_MOUSE_UP, 433, 400}});
    EXPECT_EQ(selectedChar, nullptr);
    EXPECT_EQ(charName.GetText(), "");
    Frame({{EVENT_MOUSE_UP, 400, 400}});  // a first click again
    EXPECT_EQ(selectedChar, g);
    EXPECT_FALSE(Dialog::isOn());
}

TEST_F(Frames, OverlappingCharactersGiveTheOneDrawnFirst) {
    Character* under = Guard("under");
    Guard("over", 420);
    Frame({{EVENT_MOUSE_UP, 410, 400}});
    EXPECT_EQ(selectedChar, under);
    under->SetTop();
    Frame({{EVENT_MOUSE_UP, 410, 400}});
    EXPECT_EQ(selectedChar, GetCharacter("over"));
}

TEST_F(Frames, RemovedCharacterIsNeverSelected) {
    Guard("g");
    Frame({{EVENT_MOUSE_UP, 400, 400}});
    testing::internal::CaptureStdout();
    DelCharacter("g");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(selectedChar, nullptr);
    Character* again = Guard("g");  // may stand at the same address
    Frame({{EVENT_MOUSE_UP, 400, 400}});
    EXPECT_EQ(selectedChar, again);
    EXPECT_FALSE(Dialog::isOn());
}

TEST_F(Frames, ClicksOnADialogGoToTheDialog) {
    Guard("g");
    WaitingPage();
    Frame({{EVENT_MOUSE_UP, 400, 400}});
    EXPECT_EQ(selectedChar, nullptr);
    EXPECT_FALSE(Dialog::isOn());
}

TEST_F(Frames, MenuOpenedByAnEventIsDrawnInTheSameFrame) {
    WriteSolidTga(story.dir.root + "/data/sheet.tga", 512, 512, kRed);
    testing::internal::CaptureStdout();
    MenuInit();
    Button::guiSrf = engine.LoadIMG("sheet.tga");
    testing::internal::GetCapturedStdout();
    menuAlpha = 0;
    Frame({{EVENT_ESCAPE, 0, 0}}, 500);  // a long frame: the menu shows whole at once
    EXPECT_EQ(menuAlpha, 255);
    EXPECT_EQ(LogicalPixel(360, 200), kRed);
}

TEST_F(Frames, RateLineComesOnceASecond) {
    std::string log;
    for (int i = 0; i < 21; i++) log += Frame({}, 100);
    // The first second counts the first frame, at its start, too.
    EXPECT_EQ(Count(log, "FPS: "), 2);
    EXPECT_NE(log.find("FPS: 11.00\nFPS: 10.00\n"), std::string::npos) << log;
}

// The sound moves on by each frame's time, in game frames and under a menu
// alike: a music cross-fade and a channel's fade toward silence.
TEST_F(Frames, EveryFrameMovesTheSoundOn) {
    std::string log;
    ASSERT_TRUE(OpenWaveSound(log));
    const Tone tone = {440, 0, 2.0, 1, 0.2};
    for (const char* path : {"data/music/a.wav", "data/music/b.wav", "data/sound/s.wav"})
        ASSERT_TRUE(WriteTone(path, tone)) << path;
    Frame({});
    testing::internal::CaptureStdout();
    Sound::playMusic("a.wav", 100, 0.0f);
    testing::internal::GetCapturedStdout();
    Frame({}, 100);
    testing::internal::CaptureStdout();
    Sound::playMusic("b.wav", 100, 0.0f);
    Sound::playSound(0, "s.wav", 100, 0.0f);
    testing::internal::GetCapturedStdout();
    Sound::setVolume(0, 0, false);
    Frame({}, 100);
    Frame({}, 100);
    SetMenuType(MENU_PAUSE);
    Frame({}, 100);
    ASSERT_EQ(Sound::musics.size(), 2u);
    EXPECT_NEAR(Sound::musics.front().volume, 0.3f, 1e-5);  // b fades in at 1 a second
    EXPECT_NEAR(Sound::musics.back().volume, 0.7f, 1e-5);   // while a fades out
    EXPECT_NEAR(Sound::channels[0].volume, 0.85f, 1e-5);    // channels move at half that
}

// Shut-down gives back the scene's images before the menus' interface sheet
// (images of names that no other test loads, so that the cache holds each once).
TEST_F(Frames, ShutDownReleasesTheGameBeforeTheMenus) {
    WriteSolidTga(story.dir.root + "/data/quit_overlay.tga", 8, 8, kBlue);
    WriteSolidTga(story.dir.root + "/data/quit_sheet.tga", 8, 8, kRed);
    Guard("g");
    testing::internal::CaptureStdout();
    fade.set(engine.LoadIMG("quit_overlay.tga"));
    Button::guiSrf = engine.LoadIMG("quit_sheet.tga");
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    MainQuit();
    std::string log = testing::internal::GetCapturedStdout();
    Button::guiSrf = Surface();
    size_t overlay = log.find("Zwalnianie quit_overlay.tga "), sheet = log.find("Zwalnianie quit_sheet.tga ");
    ASSERT_NE(overlay, std::string::npos) << log;
    ASSERT_NE(sheet, std::string::npos) << log;
    EXPECT_LT(overlay, sheet) << log;
    EXPECT_TRUE(characters.empty());
    EXPECT_TRUE(Sprite::sprites.empty());
}

// -- keeping to the display --

TEST(FramePacing, NothingWaitsWhereTheSwapWaits) {
    FramePacer p;
    p.swapWaits = true;
    for (Uint32 now : {0u, 1u, 2u, 100u}) EXPECT_EQ(p.rest(0, now), 0u) << now;
}

// Frames whose work and swap take the given milliseconds, back to back,
// each followed by its rest: where they begin.
std::vector<Uint32> FrameStarts(FramePacer& p, const std::vector<Uint32>& work) {
    std::vector<Uint32> starts;
    Uint32 now = 1000;
    for (Uint32 w : work) {
        starts.push_back(now);
        Uint32 start = now;
        now += w;
        now += p.rest(start, now);
    }
    starts.push_back(now);
    return starts;
}

TEST(FramePacing, ShortFramesKeepToSixtyASecond) {
    FramePacer p;
    std::vector<Uint32> starts = FrameStarts(p, std::vector<Uint32>(120, 2));
    EXPECT_EQ(starts[60] - starts[0], 1000u);
    EXPECT_EQ(starts[120] - starts[0], 2000u);
    for (size_t i = 1; i < starts.size(); i++) {
        EXPECT_GE(starts[i] - starts[i - 1], 16u) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 17u) << i;
    }
}

TEST(FramePacing, LongFrameWaitsForNothingAndStartsTheBeatAgain) {
    FramePacer p;
    std::vector<Uint32> starts = FrameStarts(p, {2, 40, 2, 2, 17});
    EXPECT_EQ(starts[1] - starts[0], 16u);
    EXPECT_EQ(starts[2] - starts[1], 40u);  // no wait after it
    EXPECT_EQ(starts[3] - starts[2], 16u);  // a new beat from the next frame's start
    EXPECT_EQ(starts[4] - starts[3], 17u);
    EXPECT_EQ(starts[5] - starts[4], 17u);  // a frame of 17 ms is late already
}

TEST(FramePacing, RateNoDisplayShowsStartsThePacing) {
    FramePacer p;
    p.swapWaits = true;
    p.heardRate(360);
    EXPECT_TRUE(p.swapWaits);
    p.heardRate(2500);
    EXPECT_FALSE(p.swapWaits);
    EXPECT_GT(p.rest(0, 1), 0u);
}

TEST_F(Frames, FrameWaitsOutItsSixtiethWhereTheSwapDoesNot) {
    pacer = FramePacer();
    waits.clear();
    Frame({}, 0);
    Frame({}, 0);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0], 16u);  // the test clock stands still within a frame
    EXPECT_EQ(waits[1], 17u);
}

}  // namespace
