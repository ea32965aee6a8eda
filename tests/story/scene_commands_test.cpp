// tests/story/scene_commands_test.cpp
// The scene, sound and game commands as script lines of the real
// interpreter: each form by its number of tokens, what it does to the
// background, the overlay and the audio module, what it records in the
// story's store, and how a load from a script goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Engine.h"
#include "platform/Sound.h"
#include "story/Dialog.h"
#include "story/Parser.h"
#include "story/game.h"
#include "support/ScriptHarness.h"
#include "support/Tone.h"

namespace fs = std::filesystem;

namespace {

struct Ran {
    bool endsBatch;
    std::string lines;
};

// A fresh story and audio module on the silent wave output, with a sound
// and a music file to play.
class SceneCommands : public ::testing::Test {
protected:
    ScriptHarness h;
    void SetUp() override {
        WaveOutputPath();
        fs::create_directories("data/sound");
        fs::create_directories("data/music");
        fs::create_directories("data/save");
        ASSERT_TRUE(WriteTone("data/sound/click.wav", {440, 0, 0.2, 1, 0.1}));
        ASSERT_TRUE(WriteTone("data/music/theme.wav", {330, 0, 0.5, 1, 0.1}));
        testing::internal::CaptureStdout();
        bool opened = Sound::init();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(opened);
    }
    void TearDown() override {
        Sound::musics.clear();
        for (Sound::Effect& e : Sound::channels) e = Sound::Effect();
        Sound::dev.reset();
        bg.clear();
        fade.clear();
        fade.set(0, 0, 0);
        fade.image.srf = Surface();
        srfInfos.clear();
        delta = 0;
    }
    Ran run(const std::string& line) {
        testing::internal::CaptureStdout();
        bool ends = h.parser().parse(line);
        fflush(stdout);
        return {ends, testing::internal::GetCapturedStdout()};
    }
    Picture::Item* newestBg() { return bg.items.empty() ? nullptr : bg.items.back(); }
};

}  // namespace

// ---------------------------------------------------------------- bg

TEST_F(SceneCommands, BackgroundImageCrossFadesAndIsRecordedButAColourIsNot) {
    Ran img = run("bg img bg/room.png");
    EXPECT_FALSE(img.endsBatch);
    EXPECT_EQ(img.lines, "Wczytano bg/room.png 0\n");
    ASSERT_EQ(bg.items.size(), 1u);
    EXPECT_NE(dynamic_cast<Background::IBgImage*>(newestBg()), nullptr);
    EXPECT_EQ(newestBg()->alpha, 0);
    EXPECT_EQ(newestBg()->targetAlpha, 255);
    EXPECT_EQ(newestBg()->fadeTime, 1);
    EXPECT_EQ(srfInfos.at("bg/room.png").refCount, 1);  // the background holds it
    EXPECT_EQ(db.getStr("SAVE_curr_bg"), "bg/room.png");

    struct ColourCase {
        const char* line;
        int r, g, b;
    };
    const ColourCase colours[] = {{"bg col 0 0 0", 0, 0, 0},
                                  {"bg col 10 20 30", 10, 20, 30},
                                  {"bg col 256 -1 300", 0, 255, 44},
                                  {"bg col", 0, 0, 0}};
    for (const ColourCase& c : colours) {
        EXPECT_FALSE(run(c.line).endsBatch) << c.line;
        auto* colour = dynamic_cast<Picture::IColor*>(newestBg());
        ASSERT_NE(colour, nullptr) << c.line;
        EXPECT_EQ((int)colour->r, c.r) << c.line;
        EXPECT_EQ((int)colour->g, c.g) << c.line;
        EXPECT_EQ((int)colour->b, c.b) << c.line;
        EXPECT_EQ((int)colour->a, 255) << c.line;
        EXPECT_EQ(colour->w, 800) << c.line;
        EXPECT_EQ(colour->h, 480) << c.line;
        EXPECT_EQ(colour->alpha, 0) << c.line;
        EXPECT_EQ(db.getStr("SAVE_curr_bg"), "bg/room.png") << c.line;
    }
    EXPECT_EQ(bg.items.size(), 5u);
}

TEST_F(SceneCommands, BackgroundWithAnyOtherWordCompletesTheCrossFade) {
    for (const char* line : {"bg", "bg Img x.png", "bg flush"}) {
        run("bg col 1 1 1");
        run("bg col 2 2 2");
        EXPECT_FALSE(run(line).endsBatch) << line;
        ASSERT_EQ(bg.items.size(), 1u) << line;
        EXPECT_EQ(newestBg()->alpha, 255) << line;
        EXPECT_EQ(dynamic_cast<Picture::IColor*>(newestBg())->r, 2) << line;
        bg.clear();
        EXPECT_FALSE(run(line).endsBatch) << line;  // an empty background: nothing
        EXPECT_TRUE(bg.items.empty()) << line;
    }
    EXPECT_EQ(db.strs.count("SAVE_curr_bg"), 0u);
    run("bg img");  // the empty name is loaded and recorded as it is
    EXPECT_EQ(db.strs.count("SAVE_curr_bg"), 1u);
    EXPECT_EQ(db.getStr("SAVE_curr_bg"), "");
}

// ---------------------------------------------------------------- fade

struct FadeCase {
    const char* line;
    float alpha, target, time;
    bool newImage;
    int recorded;  // -1: nothing recorded
};
// From an overlay at opacity 50 fading toward 60 in 2 s.
const FadeCase kFades[] = {
    {"fade", 50, 60, 2, false, -1},
    {"fade over.png", 50, 60, 2, true, -1},
    {"fade 128 0.5", 50, 128, 0.5f, false, 128},
    {"fade 127.5 2", 50, 127.5f, 2, false, 127},
    {"fade x y", 50, 0, 0, false, 0},
    {"fade 255 0 1", 255, 0, 1, false, 0},
    {"fade 1 2 3 4", 1, 2, 3, false, 2},
};

TEST_F(SceneCommands, FadeFormGoesByTheNumberOfTokensAndRecordsTheTarget) {
    for (const FadeCase& c : kFades) {
        fade.set(50.0f, 60.0f, 2.0f);
        db.clear();
        Ran r = run(c.line);
        EXPECT_FALSE(r.endsBatch) << c.line;
        EXPECT_EQ(fade.image.alpha, c.alpha) << c.line;
        EXPECT_EQ(fade.image.targetAlpha, c.target) << c.line;
        EXPECT_EQ(fade.image.fadeTime, c.time) << c.line;
        EXPECT_EQ(r.lines, c.newImage ? "Wczytano over.png 0\n" : "") << c.line;
        EXPECT_EQ(db.vals.count("SAVE_curr_falpha"), c.recorded < 0 ? 0u : 1u) << c.line;
        if (c.recorded >= 0) {
            EXPECT_EQ(db.getVal("SAVE_curr_falpha"), c.recorded) << c.line;
        }
    }
    EXPECT_EQ(srfInfos.at("over.png").refCount, 1);
}

TEST_F(SceneCommands, FadeToATargetMovesTheOverlayOverItsTime) {
    run("fade 255 255 0");
    fade.update();
    run("fade 0 2");
    delta = 0.1f;
    for (int i = 0; i < 10; i++) fade.update();
    EXPECT_NEAR(fade.image.alpha, 127.5f, 0.01f);
    for (int i = 0; i < 10; i++) fade.update();
    EXPECT_EQ(fade.image.alpha, 0);
    run("fade over.png");  // a new picture stays invisible at opacity 0
    fade.update();
    EXPECT_EQ(fade.image.alpha, 0);
}

// ---------------------------------------------------------------- sound and music

struct SoundCase {
    const char* line;
    const char* log;
    float volume, pan;
    bool plays;
};
const SoundCase kSounds[] = {
    {"sound click.wav 80", "Odtwarzanie dzwieku data/sound/click.wav, -1 80 0.000000\n", 0.8f, 0, true},
    {"sound click.wav 80 -1", "Odtwarzanie dzwieku data/sound/click.wav, -1 80 -1.000000\n", 0.8f, -1, true},
    {"sound click.wav 50 0.5 more", "Odtwarzanie dzwieku data/sound/click.wav, -1 50 0.500000\n", 0.5f, 0.5f,
     true},
    {"sound click.wav", "Odtwarzanie dzwieku data/sound/click.wav, -1 0 0.000000\n", 0, 0, true},
    {"sound none.wav 80", "Odtwarzanie dzwieku data/sound/none.wav, -1 80 0.000000\n", 0.8f, 0, false},
    {"sound", "Odtwarzanie dzwieku data/sound/, -1 0 0.000000\n", 0, 0, false},
};

// Each effect takes the lowest free channel: the channel -1 of the line.
TEST_F(SceneCommands, SoundPlaysOnTheFirstFreeChannelCentredUnlessPanned) {
    for (const SoundCase& c : kSounds) {
        Ran r = run(c.line);
        EXPECT_FALSE(r.endsBatch) << c.line;
        EXPECT_EQ(r.lines, c.log) << c.line;
        const Sound::Effect& e = Sound::channels[0];
        EXPECT_EQ((bool)e.stream, c.plays) << c.line;
        EXPECT_FLOAT_EQ(e.volumeTarget, c.volume) << c.line;
        EXPECT_FLOAT_EQ(e.panTarget, c.pan) << c.line;
        Sound::channels[0] = Sound::Effect();
    }
}

TEST_F(SceneCommands, MusicStartsCrossFadesAndStopFadesItOut) {
    Ran quiet = run("music stop");  // no music: nothing
    EXPECT_FALSE(quiet.endsBatch);
    EXPECT_EQ(quiet.lines, "");
    EXPECT_TRUE(Sound::musics.empty());

    Ran first = run("music theme.wav 80");
    EXPECT_FALSE(first.endsBatch);
    EXPECT_EQ(first.lines, "Odtwarzanie muzyki data/music/theme.wav, 80 0.000000\n");
    ASSERT_EQ(Sound::musics.size(), 1u);
    EXPECT_TRUE(Sound::musics.front().stream);
    EXPECT_FLOAT_EQ(Sound::musics.front().volume, 0.8f);  // the first is heard at once

    Ran second = run("music theme.wav 60 0.25");
    EXPECT_EQ(second.lines, "Odtwarzanie muzyki data/music/theme.wav, 60 0.250000\n");
    ASSERT_EQ(Sound::musics.size(), 2u);
    EXPECT_FLOAT_EQ(Sound::musics.front().volume, 0);  // fades in over the first
    EXPECT_FLOAT_EQ(Sound::musics.front().volumeTarget, 0.6f);
    EXPECT_FLOAT_EQ(Sound::musics.front().panTarget, 0.25f);

    Sound::musics.front().volume = 0.6f;
    Ran stop = run("music stop now");
    EXPECT_FALSE(stop.endsBatch);
    EXPECT_EQ(stop.lines, "");
    EXPECT_FLOAT_EQ(Sound::musics.front().volumeTarget, 0);
    EXPECT_FLOAT_EQ(Sound::musics.front().volume, 0.6f);  // not at once

    Ran word = run("music Stop");  // the word is compared exactly
    EXPECT_EQ(word.lines, "Odtwarzanie muzyki data/music/Stop, 0 0.000000\n");
}

// ---------------------------------------------------------------- savegame and loadgame

TEST_F(SceneCommands, SaveGameWritesTheSlotAndLetsTheBatchGoOn) {
    h.start("here.ini", 8);
    Ran saved = run("savegame s1");
    EXPECT_FALSE(saved.endsBatch);
    EXPECT_EQ(saved.lines, "");
    ASSERT_TRUE(h.dir.exists("save/s1"));
    Ran failed = run("savegame");
    EXPECT_FALSE(failed.endsBatch);
    EXPECT_EQ(failed.lines,
              "FAIL: Database.save: Nie udalo sie otworzyc pliku \"data/save/\"\n"
              "FAIL: GameSave: Nie udalo sie zapisac gry\n");
}

// A successful load ends the batch: the rest of the old node does not run,
// and the restored node starts at its line 0 in the next frame. A failed
// one changes nothing and the batch goes on.
TEST_F(SceneCommands, LoadGameInsideABatchEndsItOnlyWhenItLoads) {
    h.script("saved.ini", "3 0=set val line0 1\n3 1=set val line1 1\n3 2=stop\n");
    h.script(
        "now.ini",
        "1 0=set val kept 1\n1 1=loadgame none\n1 2=set val goesOn 1\n1 3=loadgame s1\n1 4=set val late 1\n");
    h.start("saved.ini", 3);
    run("savegame s1");
    db.clear();

    h.start("now.ini");
    testing::internal::CaptureStdout();
    h.frame();
    std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("FAIL: Database.load: Nie udalo sie otworzyc pliku \"data/save/none\"\n"
                         "FAIL: GameLoad: Nie udalo sie wczytac gry\n"),
              std::string::npos)
        << lines;
    const Parser& p = h.parser();
    EXPECT_EQ(p.scriptName, "saved.ini");
    EXPECT_EQ(p.node, 3);
    EXPECT_EQ(p.line, 0);
    EXPECT_TRUE(p.busy);
    // The loaded store is the slot's: what the old batch set before the load
    // went with the old game, and nothing after it ran.
    EXPECT_EQ(db.getVal("kept"), 0);
    EXPECT_EQ(db.getVal("goesOn"), 0);
    EXPECT_EQ(db.getVal("late"), 0);
    EXPECT_EQ(db.getVal("line0"), 0);
    h.frame();
    EXPECT_EQ(db.getVal("line0"), 1);
    EXPECT_EQ(db.getVal("line1"), 1);
    EXPECT_EQ(db.getVal("late"), 0);
}

TEST_F(SceneCommands, FailedLoadGameLetsTheBatchGoOnWithTheStoreAsItWas) {
    h.script("now.ini", "1 0=set val kept 1\n1 1=loadgame none\n1 2=set val goesOn 1\n1 3=stop\n");
    h.start("now.ini");
    testing::internal::CaptureStdout();
    h.frame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(db.getVal("kept"), 1);
    EXPECT_EQ(db.getVal("goesOn"), 1);
    EXPECT_EQ(db.file, "");
    EXPECT_EQ(h.parser().scriptName, "now.ini");
    EXPECT_FALSE(h.parser().busy);
}
