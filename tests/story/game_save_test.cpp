// tests/story/game_save_test.cpp
// Saving a game into a real slot file under data/save/ and loading it back
// through the real dialog box, characters and scene layers: what a slot
// holds, what a load rebuilds, every failure with its exact lines, the
// names a slot may have, the exit write-back, and slots that are damaged or
// hostile.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

#include "platform/Engine.h"
#include "scene/Character.h"
#include "story/Dialog.h"
#include "story/game.h"
#include "support/AllocationFailure.h"
#include "support/ChildRun.h"
#include "support/ScriptHarness.h"

namespace fs = std::filesystem;

namespace {

struct Printed {
    bool result;
    std::string lines;
};
Printed Printing(const std::function<bool()>& call) {
    testing::internal::CaptureStdout();
    bool result = call();
    fflush(stdout);
    return {result, testing::internal::GetCapturedStdout()};
}
void Quietly(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    testing::internal::GetCapturedStdout();
}

std::string u32(uint32_t v) {
    return std::string{(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)(v >> 24)};
}
std::string field(const std::string& bytes) { return u32((uint32_t)bytes.size()) + bytes; }

// A slot's bytes from its string and integer variables.
std::string SlotBytes(const std::map<std::string, std::string>& strs,
                      const std::map<std::string, int>& vals) {
    std::string out = u32((uint32_t)strs.size());
    for (const auto& [k, v] : strs) out += field(k) + field(v);
    out += u32((uint32_t)vals.size());
    for (const auto& [k, v] : vals) out += field(k) + u32((uint32_t)v);
    return out;
}

const std::string kLoadFailed = "FAIL: GameLoad: Nie udalo sie wczytac gry\n";
const std::string kSaveFailed = "FAIL: GameSave: Nie udalo sie zapisac gry\n";

std::string Info(unsigned strings, unsigned integers) {
    return "INFO: Database.load: Ilosc zmiennych tekstowych: " + std::to_string(strings) +
           "\nINFO: Database.load: Ilosc zmiennych liczbowych: " + std::to_string(integers) + "\n";
}

// What a character on stage is, as the tests compare it.
typedef std::tuple<std::string, float, float, std::string, std::string, std::string, float> Cast;
std::vector<Cast> Stage() {
    std::vector<Cast> out;
    for (const Character* c : characters)
        out.emplace_back(c->id, c->x, c->y, Sprite::getSpriteName(c->pointer.sprite),
                         Sprite::getAnimName(c->pointer.sprite, c->pointer.anim), c->file, c->speed);
    return out;
}

// Everything a load may change, in one comparable text: the store and its
// binding, the characters (the very objects), the dialog, the layers and
// the image cache.
std::string GameState() {
    std::ostringstream o;
    o << "bound " << db.file << "\n";
    for (const auto& [k, v] : db.strs) o << "str " << k << "=" << v << "\n";
    for (const auto& [k, v] : db.vals) o << "val " << k << "=" << v << "\n";
    for (const Character* c : characters)
        o << "char " << (const void*)c << " " << c->id << " " << c->x << "\n";
    const Parser& p = Dialog::pars;
    o << "dialog " << p.scriptName << " " << p.node << " " << p.line << " " << p.busy << " " << p.state
      << "\n";
    o << "bg " << bg.items.size() << " fade " << fade.image.alpha << " " << fade.image.targetAlpha << " "
      << fade.image.fadeTime << "\n";
    for (const auto& [name, info] : srfInfos) o << "image " << name << " " << info.refCount << "\n";
    return o.str();
}

// The story, the fixture's sprites and data/save/; the scene is emptied
// afterwards and the image cache forgotten (nothing here has a texture).
class SavedGames : public ::testing::Test {
protected:
    ScriptHarness h;
    void SetUp() override {
        fs::create_directories(h.dir.root + "/data/characters");
        fs::copy_file(MERVALA_FIXTURES "/characters/characters.ini",
                      h.dir.root + "/data/characters/characters.ini");
        fs::create_directory(h.dir.root + "/data/save");
        Quietly([] {
            Character::GlobalInit();
            Sprite::init();
        });
    }
    void TearDown() override {
        Quietly([] {
            ClearCharacters();
            Sprite::quit();
            Character::GlobalQuit();
            bg.clear();
            fade.clear();
        });
        fade.set(0, 0, 0);
        fade.image.srf = Surface();
        srfInfos.clear();
    }
    Character* add(const std::string& id, float x, float y, const std::string& sprite,
                   const std::string& anim) {
        Character* c = nullptr;
        Quietly([&] { c = AddCharacter(id, 0, 0, sprite, anim, "", 0, 0, 0); });
        c->x = x;
        c->y = y;
        return c;
    }
    // A game in progress: a bound store, two characters, a dialog at node 3
    // of a script, a background and an overlay on their way.
    void gameInProgress() {
        h.script("now.ini", "3 0=str now\n3 1=stop\n");
        h.start("now.ini", 3);
        h.frame();
        db.file = "vars.bin";
        db.setVal("gold", 7);
        db.setStr("name", "ann");
        add("anna", 10, 20, "girl", "seven");
        add("guard", 30, 40, "guard", "stand");
        bg.addColor(0, 0, 0, 0, 1, 2, 3, 255, 800, 480, 255, 255);
        fade.set(200.0f, 10.0f, 3.0f);
    }
    std::map<std::string, std::string> slotStrings(const std::string& slot) {
        Database read;
        Quietly([&] { read.load("save/" + slot); });
        read.file.clear();
        return read.strs;
    }
    std::map<std::string, int> slotIntegers(const std::string& slot) {
        Database read;
        Quietly([&] { read.load("save/" + slot); });
        read.file.clear();
        return read.vals;
    }
};

}  // namespace

// ---------------------------------------------------------------- round trip

TEST_F(SavedGames, SlotKeepsTheSceneAndALoadBringsItBack) {
    h.script("room.ini", "4 0=str hello\n4 1=stop\n");
    h.start("room.ini", 4);
    h.frame();
    add("anna", 312.8f, -4.5f, "girl", "seven")->file = "anna.ini";
    Character* guard = add("guard", 99.7f, -0.5f, "guard", "stand");
    guard->targetX = 500;
    guard->speed = 80;  // walking when saved
    add("ghost", 5, 6, "nobody", "");
    db.setStr("SAVE_curr_bg", "bg/room.png");
    db.setVal("SAVE_curr_falpha", 128);
    db.setVal("gold", 12);

    Printed saved = Printing([] { return GameSave("one"); });
    EXPECT_TRUE(saved.result);
    EXPECT_EQ(saved.lines, "");
    EXPECT_EQ(slotStrings("one"),
              (std::map<std::string, std::string>{{"SAVE_char_0", "anna 312 -4 girl seven"},
                                                  {"SAVE_char_1", "guard 99 0 guard stand"},
                                                  {"SAVE_char_2", "ghost 5 6  "},
                                                  {"SAVE_curr_bg", "bg/room.png"},
                                                  {"SAVE_curr_file", "room.ini"}}));
    EXPECT_EQ(slotIntegers("one"),
              (std::map<std::string, int>{
                  {"SAVE_chars", 3}, {"SAVE_curr_b", 4}, {"SAVE_curr_falpha", 128}, {"gold", 12}}));
    EXPECT_EQ(db.file, "");  // saving binds nothing

    // Another game: other characters, script, variables and overlay.
    ClearCharacters();
    add("other", 1, 1, "girl", "");
    h.script("else.ini", "9 0=str elsewhere\n");
    h.start("else.ini", 9);
    h.frame();
    db.clear();
    db.setVal("gold", 1);
    fade.set(200.0f, 10.0f, 3.0f);
    size_t bgItems = bg.items.size();

    Printed loaded = Printing([] { return GameLoad("one"); });
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.lines.rfind(Info(5, 4), 0), 0u) << loaded.lines;
    EXPECT_NE(loaded.lines.find("Wczytano bg/room.png 0\nWczytano fade/fade_01.png 0\n"), std::string::npos)
        << loaded.lines;
    EXPECT_EQ(loaded.lines.find("FAIL"), std::string::npos) << loaded.lines;
    // Standing at the saved, truncated positions, in the saved order, with
    // no script of their own; the one without a sprite is not restored.
    EXPECT_EQ(Stage(), (std::vector<Cast>{{"anna", 312, -4, "girl", "seven", "", 0},
                                          {"guard", 99, 0, "guard", "stand", "", 0}}));
    EXPECT_EQ(characters.back()->targetX, 0);
    const Parser& p = h.parser();
    EXPECT_EQ(p.scriptName, "room.ini");
    EXPECT_EQ(p.node, 4);
    EXPECT_EQ(p.line, 0);
    EXPECT_TRUE(p.busy);
    EXPECT_EQ(p.state, PARSER_TEXT);
    EXPECT_EQ(db.getVal("gold"), 12);
    EXPECT_EQ(db.file, "");
    // The background cross-fades to the saved image; the overlay shows the
    // loaded-game picture and fades from where it was toward the target.
    ASSERT_EQ(bg.items.size(), bgItems + 1);
    EXPECT_EQ(bg.items.back()->alpha, 0);
    EXPECT_EQ(bg.items.back()->targetAlpha, 255);
    EXPECT_EQ(fade.image.alpha, 200);
    EXPECT_EQ(fade.image.targetAlpha, 128);
    EXPECT_EQ(fade.image.fadeTime, 3);
    EXPECT_EQ(srfInfos.at("fade/fade_01.png").refCount, 1);
    h.frame();
    EXPECT_EQ(h.page(), "hello");  // the saved node from its line 0
}

TEST_F(SavedGames, SaveWithoutCharactersKeepsEarlierCharacterKeysAndSurplusEntriesStayUnread) {
    add("a", 1, 1, "girl", "seven");
    add("b", 2, 2, "girl", "seven");
    add("c", 3, 3, "girl", "seven");
    ASSERT_TRUE(Printing([] { return GameSave("three"); }).result);
    ClearCharacters();
    add("solo", 9, 9, "guard", "stand");
    ASSERT_TRUE(Printing([] { return GameSave("one"); }).result);
    std::map<std::string, std::string> one = slotStrings("one");
    EXPECT_EQ(slotIntegers("one")["SAVE_chars"], 1);
    EXPECT_EQ(one["SAVE_char_0"], "solo 9 9 guard stand");
    EXPECT_EQ(one["SAVE_char_2"], "c 3 3 girl seven");  // surplus, kept

    ASSERT_TRUE(Printing([] { return GameLoad("one"); }).result);
    EXPECT_EQ(Stage(), (std::vector<Cast>{{"solo", 9, 9, "guard", "stand", "", 0}}));

    ClearCharacters();
    ASSERT_TRUE(Printing([] { return GameSave("empty"); }).result);
    EXPECT_EQ(slotIntegers("empty")["SAVE_chars"], 1);
    ASSERT_TRUE(Printing([] { return GameLoad("empty"); }).result);
    EXPECT_EQ(Stage(), (std::vector<Cast>{{"solo", 9, 9, "guard", "stand", "", 0}}));

    db.clear();  // a store that never held character keys
    ClearCharacters();
    ASSERT_TRUE(Printing([] { return GameSave("none"); }).result);
    EXPECT_EQ(slotIntegers("none").count("SAVE_chars"), 0u);
    add("left", 1, 1, "girl", "");
    ASSERT_TRUE(Printing([] { return GameLoad("none"); }).result);
    EXPECT_TRUE(characters.empty());
}

TEST_F(SavedGames, ScriptsSaveAndLoadSlotsOfTheScriptAndNodeTheyRunIn) {
    h.script("story.ini",
             "5 0=set val gold 3\n5 1=savegame mysave\n5 2=set val gold 99\n5 3=setb 2\n"
             "2 0=loadgame mysave\n2 1=set val after 1\n");
    h.start("story.ini", 5);
    h.frame();
    EXPECT_EQ(h.parser().node, 2);
    h.frame();  // node 2 loads the slot: node 5 again, from line 0, next frame
    EXPECT_EQ(h.parser().node, 5);
    EXPECT_EQ(h.parser().line, 0);
    EXPECT_EQ(db.getVal("gold"), 3);
    EXPECT_EQ(db.getVal("after"), 0);
}

// ---------------------------------------------------------------- failures

struct LoadFailure {
    const char* what;
    const char* slot;
    std::function<void(const TempDataDir&)> make;
    std::string lines;
};

TEST_F(SavedGames, FailedLoadLeavesTheGameInProgressAsItWas) {
    const LoadFailure cases[] = {
        {"missing", "none", [](const TempDataDir&) {},
         "FAIL: Database.load: Nie udalo sie otworzyc pliku \"data/save/none\"\n" + kLoadFailed},
        {"a directory", "dir", [](const TempDataDir& d) { fs::create_directory(d.root + "/data/save/dir"); },
         "FAIL: Database.load: Nie udalo sie otworzyc pliku \"data/save/dir\"\n" + kLoadFailed},
        {"a pipe", "pipe", [](const TempDataDir& d) { mkfifo((d.root + "/data/save/pipe").c_str(), 0600); },
         "FAIL: Database.load: Nie udalo sie otworzyc pliku \"data/save/pipe\"\n" + kLoadFailed},
        {"a string key of length 0", "zero",
         [](const TempDataDir& d) {
             d.write("save/zero", u32(2) + field("SAVE_curr_file") + field("x") + u32(0));
         },
         "INFO: Database.load: Ilosc zmiennych tekstowych: 2\n"
         "FAIL: Database.load: Zerowa dlugosc klucza (str)\n" +
             kLoadFailed},
    };
    gameInProgress();
    for (const LoadFailure& c : cases) {
        c.make(h.dir);
        std::string before = GameState();
        Printed p = Printing([&] { return GameLoad(c.slot); });
        EXPECT_FALSE(p.result) << c.what;
        EXPECT_EQ(p.lines, c.lines) << c.what;
        EXPECT_EQ(GameState(), before) << c.what;
    }
    EXPECT_FALSE(h.dir.exists("save/none"));
}

// No memory for a key of the slot: the store's line, then the load's. Only
// allocations the size of the key fail, not the slot's bytes.
TEST_F(SavedGames, LoadThatRunsOutOfMemoryLeavesTheGameAsItWas) {
    if (!kAllocationFailureWorks)
        GTEST_SKIP() << "allocations cannot be made to fail under the address sanitizer";
    const size_t keySize = 1 << 20;
    h.dir.write("save/big", u32(2) + field("gold") + field(std::string(2 * keySize, 'x')) +
                                field(std::string(keySize, 'k')) + field("v") + u32(0));
    gameInProgress();
    std::string before = GameState();
    Printed p{};
    {
        AllocationFailure noRoomForTheKey(keySize, 2 * keySize);
        p = Printing([] { return GameLoad("big"); });
    }
    EXPECT_FALSE(p.result);
    EXPECT_EQ(p.lines,
              "INFO: Database.load: Ilosc zmiennych tekstowych: 2\n"
              "FAIL: Database.load: Nie udalo sie zajac pamieci na klucz (str)\n" +
                  kLoadFailed);
    EXPECT_EQ(GameState(), before);
}

TEST_F(SavedGames, SaveThatCannotOpenTheSlotKeepsItsKeysAndCreatesNothing) {
    fs::remove(h.dir.root + "/data/save");
    h.start("here.ini", 6);
    Printed p = Printing([] { return GameSave("s1"); });
    EXPECT_FALSE(p.result);
    EXPECT_EQ(p.lines, "FAIL: Database.save: Nie udalo sie otworzyc pliku \"data/save/s1\"\n" + kSaveFailed);
    EXPECT_EQ(db.getStr("SAVE_curr_file"), "here.ini");
    EXPECT_EQ(db.getVal("SAVE_curr_b"), 6);
    EXPECT_FALSE(h.dir.exists("save"));
}

// The file-size limit makes the write fail part-way, as a full disk would;
// the slot saved before stays whole.
TEST_F(SavedGames, SaveThatFailsToWriteLeavesTheSlotAsItWas) {
    h.dir.write("save/s1", SlotBytes({{"SAVE_curr_file", "old.ini"}}, {}));
    ChildRun run = RunInChild([] {
        for (int i = 0; i < 5000; i++) db.setStr("v" + std::to_string(i), "value");
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        return GameSave("s1") ? 1 : 0;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "FAIL: Database.save: Zapis nie powiodl sie (str)\n" + kSaveFailed);
    EXPECT_EQ(h.dir.read("save/s1"), SlotBytes({{"SAVE_curr_file", "old.ini"}}, {}));
    EXPECT_EQ(std::distance(fs::directory_iterator(h.dir.root + "/data/save"), {}), 1);
}

// A slot that ends early loads as far as it goes; what is missing reads as
// 0 or empty and is passed on as it is.
TEST_F(SavedGames, SlotThatEndsEarlyOrLacksKeysStillLoads) {
    std::string full = SlotBytes({{"SAVE_char_0", "anna 1 2 girl seven"}, {"SAVE_curr_file", "room.ini"}},
                                 {{"SAVE_chars", 1}, {"SAVE_curr_b", 4}});
    h.dir.write("save/cut", full.substr(0, full.size() - 10));  // in the integers
    h.dir.write("save/empty", "");
    gameInProgress();
    Printed cut = Printing([] { return GameLoad("cut"); });
    EXPECT_TRUE(cut.result);
    EXPECT_EQ(cut.lines.rfind(Info(2, 2), 0), 0u) << cut.lines;
    EXPECT_EQ(db.getVal("SAVE_chars"), 1);
    EXPECT_EQ(Stage(), (std::vector<Cast>{{"anna", 1, 2, "girl", "seven", "", 0}}));
    EXPECT_EQ(h.parser().scriptName, "room.ini");
    EXPECT_EQ(h.parser().node, 0);  // its key was cut off

    Printed empty = Printing([] { return GameLoad("empty"); });
    EXPECT_TRUE(empty.result);
    EXPECT_EQ(empty.lines.rfind(Info(0, 0), 0), 0u) << empty.lines;
    EXPECT_NE(empty.lines.find("Wczytano  0\n"), std::string::npos) << empty.lines;  // the empty image name
    EXPECT_TRUE(characters.empty());
    EXPECT_TRUE(db.strs.empty() && db.vals.empty());
    EXPECT_EQ(h.parser().scriptName, "");
    EXPECT_EQ(fade.image.targetAlpha, 0);
}

// ---------------------------------------------------------------- slot names

std::vector<std::string> FilesUnder(const std::string& root) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A slot name names one file directly inside data/save/; any other is
// refused as a slot that cannot be opened, even where a file of that name
// exists, and nothing changes.
TEST_F(SavedGames, NamesOutsideTheSaveDirectoryAreRefusedBeforeAnythingIsOpened) {
    const std::string kNames[] = {"",        "a/b",     "..", ".hidden", "a\\b", std::string("a\0b", 3),
                                  "../../x", "/tmp/abs"};
    std::string slot = SlotBytes({{"SAVE_curr_file", "evil.ini"}}, {{"SAVE_curr_b", 1}});
    for (const char* name : {"save/a/b", "save/.hidden", "save/a\\b", "x"}) h.dir.write(name, slot);
    gameInProgress();
    for (const std::string& name : kNames) {
        std::string path = "data/save/" + name.substr(0, name.find('\0'));
        std::string files = ::testing::PrintToString(FilesUnder(h.dir.root));
        std::string before = GameState();
        Printed saved = Printing([&] { return GameSave(name); });
        Printed loaded = Printing([&] { return GameLoad(name); });
        EXPECT_FALSE(saved.result) << name;
        EXPECT_FALSE(loaded.result) << name;
        EXPECT_EQ(saved.lines,
                  "FAIL: Database.save: Nie udalo sie otworzyc pliku \"" + path + "\"\n" + kSaveFailed)
            << name;
        EXPECT_EQ(loaded.lines,
                  "FAIL: Database.load: Nie udalo sie otworzyc pliku \"" + path + "\"\n" + kLoadFailed)
            << name;
        EXPECT_EQ(GameState(), before) << name;
        EXPECT_EQ(::testing::PrintToString(FilesUnder(h.dir.root)), files) << name;
        EXPECT_FALSE(fs::exists("/tmp/abs")) << name;
    }
    for (const char* name : {"save/a/b", "save/.hidden", "save/a\\b", "x"})
        EXPECT_EQ(h.dir.read(name), slot) << name;
}

// ---------------------------------------------------------------- at exit

// The program's shut-down before its exit: sprites, then the game state.
void ShutDown() {
    Sprite::quit();
    GameQuit();
}

// A real exit in a child process: the stores' destructors write them back.
// A script had bound the store to a file of its own before the load: the
// loaded game goes neither there nor into the slot.
TEST_F(SavedGames, LoadedGameIsWrittenNowhereAtExitAndAFailedLoadKeepsTheOldBinding) {
    std::string slot = SlotBytes({{"SAVE_curr_file", "room.ini"}, {"kept", ""}}, {{"SAVE_curr_b", 2}});
    std::string vars = SlotBytes({}, {{"gold", 3}});
    h.dir.write("save/one", slot);
    h.dir.write("vars.bin", vars);
    ChildRun loaded = RunInChild([] {
        db.load("vars.bin");
        db.setVal("gold", 7);
        GameLoad("one");
        db.setVal("later", 5);
        ShutDown();
        exit(0);
        return 1;
    });
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_EQ(h.dir.read("save/one"), slot);
    EXPECT_EQ(h.dir.read("vars.bin"), vars);
    EXPECT_EQ(std::distance(fs::directory_iterator(h.dir.root + "/data/save"), {}), 1);

    ChildRun failed = RunInChild([] {
        db.load("vars.bin");
        db.setVal("gold", 7);
        GameLoad("mistyped");
        ShutDown();
        exit(0);
        return 1;
    });
    EXPECT_EQ(failed.exitCode, 0) << failed.output;
    EXPECT_FALSE(h.dir.exists("save/mistyped"));
    EXPECT_EQ(h.dir.read("vars.bin"), SlotBytes({}, {{"gold", 7}}));
}

// ---------------------------------------------------------------- bad slots

// Damaged and hostile slots: none may crash, or hang on a pipe or a device,
// or run a script from outside data/; what is printed is the usual lines.
TEST_F(SavedGames, DamagedAndHostileSlotsNeverReachOutsideTheDataDirectory) {
    std::ofstream(h.dir.root + "/outside.ini") << "[dialog]\n1 0=set val evil 1\n1 1=str evil\n";
    h.dir.write("npc/real.ini", "[dialog]\n1 0=str fine\n");
    mkfifo((h.dir.root + "/data/npc/pipe.ini").c_str(), 0600);
    mkfifo((h.dir.root + "/data/pipe.png").c_str(), 0600);
    fs::create_symlink("/dev/zero", h.dir.root + "/data/npc/zero.ini");
    const std::map<std::string, int> kMany = {{"SAVE_chars", INT_MAX}, {"SAVE_curr_b", 1}};

    std::vector<std::string> slots;
    for (const char* script : {"../../outside.ini", "/dev/zero", "pipe.ini", "zero.ini", "../npc/real.ini"})
        slots.push_back(SlotBytes({{"SAVE_curr_file", script}, {"SAVE_curr_bg", "../outside.png"}}, kMany));
    for (const char* image : {"/dev/zero", "pipe.png", "../../../../../../dev/zero", ""})
        slots.push_back(SlotBytes({{"SAVE_curr_bg", image}}, {}));
    for (int count : {2000000000, INT_MAX, -1, INT_MIN})
        slots.push_back(SlotBytes({{"SAVE_char_0", "a 1 1 girl seven"}, {"SAVE_char_1", "b 1 1 girl seven"}},
                                  {{"SAVE_chars", count}}));
    slots.push_back(SlotBytes({{"SAVE_char_01", "a 1 1 girl"},
                               {"SAVE_char_-1", "b 1 1 girl x"},
                               {"SAVE_char_+1", "c 1 1 girl x"},
                               {"SAVE_char_1x", "d 1 1 girl x"},
                               {"SAVE_char_99999999999", "e 1 1 girl x"},
                               {"SAVE_char_0", "../../x 99999999999 -99999999999 ../../girl ../seven"}},
                              kMany));
    std::string real = SlotBytes({{"SAVE_char_0", "anna 1 2 girl seven"}, {"SAVE_curr_file", "real.ini"}},
                                 {{"SAVE_chars", 1}, {"SAVE_curr_b", 1}});
    for (size_t n = 0; n < real.size(); n++) slots.push_back(real.substr(0, n));
    std::mt19937 random(7);
    for (int i = 0; i < 300; i++) {
        std::string bytes(random() % 120, '\0');
        for (char& b : bytes) b = (char)(random() % 4 == 0 ? random() % 3 : random());
        slots.push_back(bytes);
    }
    const char* const kPrefixes[] = {"INFO: Database.load: ", "FAIL: Database.load: ",
                                     "FAIL: GameLoad: ",      "Wczytano ",
                                     "Zwalnianie ",           "Character: "};

    for (size_t i = 0; i < slots.size(); i++) {
        h.dir.write("save/bad", slots[i]);
        Printed p = Printing([] {
            bool loaded = GameLoad("bad");
            for (int frame = 0; frame < 3; frame++) Dialog::update();
            return loaded;
        });
        std::istringstream lines(p.lines);
        for (std::string line; std::getline(lines, line);) {
            bool known = std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                                     [&](const char* prefix) { return line.rfind(prefix, 0) == 0; });
            EXPECT_TRUE(known) << "slot " << i << ": " << line;
        }
        EXPECT_EQ(db.getVal("evil"), 0) << "slot " << i;
        EXPECT_EQ(h.page().find("evil"), std::string::npos) << "slot " << i;
        EXPECT_LE(characters.size(), 2u) << "slot " << i;
    }
}
