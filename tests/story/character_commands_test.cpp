// tests/story/character_commands_test.cpp
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "scene/Character.h"
#include "story/Dialog.h"
#include "story/Parser.h"
#include "story/game.h"
#include "support/TempDataDir.h"

namespace {

std::string FixtureDefinitions() {
    std::ifstream in(MERVALA_FIXTURES "/characters/characters.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Script lines run one by one on an interpreter of their own, over the
// fixture's sprites (their images are not on disk: loads fail quietly).
class CharacterCommands : public ::testing::Test {
protected:
    // Per-test data directory; SetUp writes the fixture's character definitions into it before
    // Character::GlobalInit runs.
    TempDataDir dir;
    // One parser serves every run call in a test, so the lines of a test act on the same global
    // state in order.
    Parser parser;
    void SetUp() override {
        dir.write("characters/characters.ini", FixtureDefinitions());
        // Captures stdout around the subsystem start-up so that its printing is dropped instead of
        // reaching the test log.
        testing::internal::CaptureStdout();
        Character::GlobalInit();
        Sprite::init();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        // Resets every global the commands touch, so each test starts with no characters, no
        // selection and no speakers; characters go before Sprite::quit because each holds a sprite
        // in pointer.sprite.
        ClearCharacters();
        selectedChar = nullptr;
        Sprite::quit();
        Character::GlobalQuit();
        Dialog::charInfo.clear();
        srfInfos.clear();
    }
    // Runs the lines; each must let the batch go on.
    void run(std::initializer_list<const char*> lines) {
        testing::internal::CaptureStdout();
        // A true result from parse would stop a batch, so every line must return false; the line
        // is streamed so a failure names it.
        for (const char* line : lines) EXPECT_FALSE(parser.parse(line)) << line;
        testing::internal::GetCapturedStdout();
    }
    // Gives the name of the pose on show, found from the sprite and animation the character points
    // at.
    std::string poseOf(const Character* c) { return Sprite::getAnimName(c->pointer.sprite, c->pointer.anim); }
    // Ids in drawing order, front first.
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const Character* c : characters) out.push_back(c->id);
        return out;
    }
};

TEST_F(CharacterCommands, AddPutsACharacterOnTopShowingItsDefaultPose) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parser.parse("char add anna 400 470 girl"));
    // Flushes so that anything still buffered reaches the capture; the record shows the ini's
    // display name "Girl" and an empty script file.
    fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Character: id: anna; name: Girl; anim: default; file: ;\n"),
              std::string::npos);
    ASSERT_EQ(characters.size(), 1u);
    Character* c = characters.back();
    EXPECT_EQ(c->id, "anna");
    EXPECT_EQ(c->x, 400);
    EXPECT_EQ(c->y, 470);
    EXPECT_EQ(poseOf(c), "default");
    EXPECT_EQ(c->file, "");
    EXPECT_EQ(c->speed, 0);
}

struct AddCase {
    const char* line;
    const char* pose;
    const char* file;
};
// Rows of command, expected pose and expected script; a pose the sprite lacks ("dance") falls back
// to "default" but still takes the file, words after the file are ignored, and tabs or runs of
// blanks separate words.
const AddCase kAdds[] = {
    {"char add g 1 2 guard", "stand", ""},  // no "default": the first pose
    {"char add g 1 2 girl seven", "seven", ""},
    {"char add g 1 2 girl seven g.ini", "seven", "g.ini"},
    {"char add g 1 2 girl seven g.ini more words", "seven", "g.ini"},
    {"char add g 1 2 girl dance g.ini", "default", "g.ini"},
    {"char  add\tg 1 2   girl\ta", "a", ""},
};

TEST_F(CharacterCommands, AddTakesThePoseAndScriptWhenGiven) {
    for (const AddCase& a : kAdds) {
        run({a.line});
        ASSERT_EQ(characters.size(), 1u) << a.line;
        EXPECT_EQ(poseOf(characters.back()), a.pose) << a.line;
        EXPECT_EQ(characters.back()->file, a.file) << a.line;
        EXPECT_EQ(characters.back()->x, 1) << a.line;
        // Cleared after each row so the size check stays at one and the id can be reused.
        ClearCharacters();
    }
}

TEST_F(CharacterCommands, AddNeedsAnIdAPlaceAndASprite) {
    // Lines without a sprite add nothing, but coordinates that are not numbers read as 0, and an
    // unknown sprite still adds a character with no animation.
    run({"char add anna 400 470", "char add", "char add anna"});
    EXPECT_TRUE(characters.empty());
    run({"char add ghost x y nobody"});
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters.back()->pointer.anim, nullptr);
    EXPECT_EQ(characters.back()->x, 0);
}

TEST_F(CharacterCommands, RepeatedIdsReachTheFirstInDrawingOrder) {
    // Both are named anna; pos reaches the girl, the first in drawing order.
    run({"char add anna 1 1 girl", "char add anna 2 2 guard", "char pos anna 50 60"});
    EXPECT_EQ(characters.front()->x, 50);
    EXPECT_EQ(characters.back()->x, 2);
    // top moved the girl to the back (drawn last), so the guard is first and now takes pos; del
    // then removes the guard.
    run({"char top anna", "char pos anna 70 80"});
    EXPECT_EQ(characters.front()->x, 70);  // the guard, now first
    EXPECT_EQ(characters.back()->x, 50);
    run({"char del anna"});
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters.front()->x, 50);
}

TEST_F(CharacterCommands, DeleteAndClearRemoveCharactersAndTheSelection) {
    run({"char add a 0 0 girl", "char add b 0 0 girl", "char add c 0 0 girl"});
    selectedChar = GetCharacter("b");
    // Deleting an unknown or missing id does nothing; deleting the selected character also clears
    // selectedChar.
    run({"char del zed", "char del", "char del b"});
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(selectedChar, nullptr);
    selectedChar = GetCharacter("c");
    run({"char clear"});
    EXPECT_TRUE(characters.empty());
    EXPECT_EQ(selectedChar, nullptr);
    // On an empty list every command is a no-op, and a later add does not select the new
    // character.
    run({"char clear", "char pos a 1 1", "char move a 1 1", "char top a", "char anim a b", "char name a X",
         "char del a"});
    EXPECT_TRUE(characters.empty());
    run({"char add a 0 0 girl"});
    EXPECT_EQ(selectedChar, nullptr);
}

TEST_F(CharacterCommands, PlaceMovesAtOnceAndKeepsTheWalk) {
    // pos sets x and y at once but leaves the walk target and speed from move untouched.
    run({"char add a 0 0 girl", "char move a 300 400 80", "char pos a 10 20"});
    Character* c = GetCharacter("a");
    EXPECT_EQ(c->x, 10);
    EXPECT_EQ(c->y, 20);
    EXPECT_EQ(c->targetX, 300);
    EXPECT_EQ(c->targetY, 400);
    EXPECT_EQ(c->speed, 80);
    // Fractions truncate (5.9 gives 5), non-numbers read as 0, and missing coordinates give 0.
    run({"char pos a 5.9 x"});
    EXPECT_EQ(c->x, 5);
    EXPECT_EQ(c->y, 0);
    run({"char pos a"});
    EXPECT_EQ(c->x, 0);
}

struct WalkCase {
    const char* line;
    float speed;
};
const WalkCase kWalks[] = {
    {"char move a 300 400", 50},      {"char move a 300 400 0.5", 0},  {"char move a 300 400 -30", 30},
    {"char move a 300 400 20.9", 20}, {"char move a 300 400 fast", 0}, {"char move a 300 400 120 9", 120},
};

TEST_F(CharacterCommands, WalkSetsTheTargetAndAWholeSpeed) {
    run({"char add a 7 8 girl"});
    Character* c = GetCharacter("a");
    for (const WalkCase& w : kWalks) {
        // The target is zeroed before each row so every row has to set it again itself.
        c->targetX = c->targetY = 0;
        run({w.line});
        EXPECT_EQ(c->targetX, 300) << w.line;
        EXPECT_EQ(c->targetY, 400) << w.line;
        EXPECT_EQ(c->speed, w.speed) << w.line;
        EXPECT_EQ(c->x, 7) << w.line;
        EXPECT_EQ(c->y, 8) << w.line;
    }
    // A bare move targets 0,0 at the default speed of 50.
    run({"char move a"});
    EXPECT_EQ(c->targetX, 0);
    EXPECT_EQ(c->speed, 50);
}

TEST_F(CharacterCommands, AWalkGoesOnAfterArrivalWhenPlacedAway) {
    run({"char add a 0 0 girl", "char move a 10 0 100"});
    Character* c = GetCharacter("a");
    // Speed 100 times a delta of 0.2 is 20 per step, enough to cover the 10 to the target in one
    // Move.
    delta = 0.2f;
    c->Move();
    EXPECT_EQ(c->x, 10);
    run({"char pos a 0 0"});
    // Being placed back at 0 does not end the walk: Move heads for the kept target again.
    c->Move();
    EXPECT_EQ(c->x, 10);
    // Reset so that the global frame time moves nothing in later tests.
    delta = 0;
}

TEST_F(CharacterCommands, AnimShowsAnotherPoseOfTheSprite) {
    run({"char add a 0 0 girl", "char anim a seven"});
    Character* c = GetCharacter("a");
    EXPECT_EQ(poseOf(c), "seven");
    // An unknown pose, a missing pose and an unknown id all leave the current pose as it is.
    run({"char anim a dance", "char anim a", "char anim zed b"});
    EXPECT_EQ(poseOf(c), "seven");
    run({"char anim a b"});
    EXPECT_EQ(poseOf(c), "b");
}

struct NameCase {
    const char* line;
    const char* name;
};
// The name is the rest of the line after the id, with inner and trailing blanks kept; blanks
// before "char" also carry into the name.
const NameCase kNames[] = {
    {"char name a Lady", "Lady"},
    {"char name a Lady  of the\tLake  ", "Lady  of the\tLake  "},
    {"char name a", ""},
    {"  char name a Anna", "  Anna"},  // blanks before the command word stay
};

TEST_F(CharacterCommands, NameTakesTheRestOfTheLine) {
    run({"char add a 0 0 girl"});
    Character* c = GetCharacter("a");
    // Before any name command the name is the sprite's display name from the ini.
    EXPECT_EQ(c->name, "Girl");
    for (const NameCase& n : kNames) {
        run({n.line});
        EXPECT_EQ(c->name, n.name) << n.line;
    }
    // An unknown id leaves the name from the last row.
    run({"char name zed Someone"});
    EXPECT_EQ(c->name, "  Anna");
}

struct SpeakerCase {
    const char* line;
    const char* key;
    int r, g, b;
    const char* name;
};
// Colours wrap to a byte (300 gives 44, -1 gives 255); with no words after the colours the name is
// empty, and with only two numbers b is 0 and the name is the whole line.
const SpeakerCase kSpeakers[] = {
    {"char info boss 300 0 0 Big  Boss", "boss", 44, 0, 0, "Big  Boss"},
    {"char info a 255 128 -1 Anna", "a", 255, 128, 255, "Anna"},
    {"char info six 1 2 3", "six", 1, 2, 3, ""},
    {"char info five 1 2", "five", 1, 2, 0, "char info five 1 2"},
};

TEST_F(CharacterCommands, InfoRegistersASpeakerWithTheRestOfTheLine) {
    for (const SpeakerCase& s : kSpeakers) {
        Dialog::charInfo.clear();
        run({s.line});
        ASSERT_EQ(Dialog::charInfo.count(s.key), 1u) << s.line;
        const Dialog::CharInfo& info = Dialog::charInfo.at(s.key);
        EXPECT_EQ(info.r, s.r) << s.line;
        EXPECT_EQ(info.g, s.g) << s.line;
        EXPECT_EQ(info.b, s.b) << s.line;
        EXPECT_EQ(info.name, s.name) << s.line;
    }
    // Registering a speaker adds no character to the scene.
    EXPECT_TRUE(characters.empty());
}

TEST_F(CharacterCommands, InfoKeepsTheFirstRegistrationOfAKey) {
    // A second registration of the same key is ignored.
    run({"char info k 1 1 1 First", "char info k 2 2 2 Second"});
    EXPECT_EQ(Dialog::charInfo.at("k").name, "First");
}

TEST_F(CharacterCommands, UnknownOrMissingSubCommandsChangeNothing) {
    run({"char add a 3 4 girl"});
    // Sub-commands match case-sensitively, a number is no sub-command, and a bare "char" does
    // nothing.
    run({"char", "char jump a 1 1", "char ADD b 0 0 girl", "char Pos a 1 1", "char 0 a"});
    EXPECT_EQ(ids(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(characters.front()->x, 3);
}

}  // namespace
