// tests/story/variable_commands_test.cpp
// The variable and store commands, run as script lines by the real
// interpreter: the story's variables they leave, the copies to and from
// the global store, and the store files they load and write in a fresh
// data directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "story/Dialog.h"
#include "story/Parser.h"
#include "story/game.h"
#include "support/ScriptHarness.h"

namespace {

// Turns each line into "1 k=line", k counting from 0, so {"a", "b"} becomes "1 0=a\n1 1=b\n".
std::string Node1(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t k = 0; k < lines.size(); k++) out += "1 " + std::to_string(k) + "=" + lines[k] + "\n";
    return out;
}

struct VariableCommands : ::testing::Test {
    ScriptHarness run;
    // Declared after run, so run is built first and the reference is taken from a live harness.
    Parser& p = run.parser();

    // Every batch rewrites the same v.ini and runs one frame, so all of a batch's lines must
    // finish within that frame for the checks that follow it.
    void batch(const std::vector<std::string>& lines) {
        run.script("v.ini", Node1(lines));
        run.start("v.ini");
        run.frame();
    }
};

// One batch of script lines, and the whole integer and string maps that db must hold after it.
struct StoreCase {
    std::vector<std::string> lines;
    std::map<std::string, int> vals;
    std::map<std::string, std::string> strs;
};

// The wrapping cases expect two's-complement results: 2147483647 plus 1 gives INT_MIN, and
// -2147483648 minus 1 gives INT_MAX. "12ab" keeps its leading digits and "abc" gives 0. A name may
// be in both maps at once, as n is here. Commands or modes spelled with other capitals change
// nothing. The only value expected from ">rand 7 8" is 7.
const StoreCase kStores[] = {
    {{"set val n 5", "add val n 3"}, {{"n", 8}}, {}},
    {{"set val n 5", "add val n 3", "sub val n 10"}, {{"n", -2}}, {}},
    {{"set str s x", "add str s abc"}, {}, {{"s", "xabc"}}},
    {{"set str s x", "add str s abc", "sub str s q"}, {}, {{"s", "q"}}},  // replaced, not cut
    {{"add val fresh 4"}, {{"fresh", 4}}, {}},
    {{"sub val fresh 4"}, {{"fresh", -4}}, {}},
    {{"add str fresh tail"}, {}, {{"fresh", "tail"}}},
    {{"set val big 2147483647", "add val big 1"}, {{"big", INT_MIN}}, {}},
    {{"set val low -2147483648", "sub val low 1"}, {{"low", INT_MAX}}, {}},
    {{"set val low -2147483648", "add val low -1"}, {{"low", INT_MAX}}, {}},
    {{"set val big 2147483647", "sub val big -1"}, {{"big", INT_MIN}}, {}},
    {{"set val n 12ab"}, {{"n", 12}}, {}},
    {{"set val n abc"}, {{"n", 0}}, {}},
    {{"set val n 5", "add val n"}, {{"n", 5}}, {}},
    {{"set str e"}, {}, {{"e", ""}}},
    {{"set str s two words"}, {}, {{"s", "two"}}},  // a value is one word
    {{"set str n 1", "set val n 2"}, {{"n", 2}}, {{"n", "1"}}},
    {{"set Str a 1", "set value a 1", "add VAL a 1", "sub strs a 1", "set"}, {}, {}},
    {{"set val", "set str", "add val", "sub str"}, {}, {}},  // no name: nothing
    {{"set val r >rand 7 8"}, {{"r", 7}}, {}},
    {{"set str who Anna", "set str copy >getStr who"}, {}, {{"who", "Anna"}, {"copy", "Anna"}}},
    {{"Set val n 1"}, {}, {}},
};

// The maps are compared whole, so a stray key fails a case. The message names the case by its
// first line.
TEST_F(VariableCommands, SetAddAndSubChangeTheStorysVariables) {
    for (const StoreCase& c : kStores) {
        // batch resets nothing, so without this each case would see the variables of the one
        // before.
        db.clear();
        batch(c.lines);
        EXPECT_EQ(db.vals, c.vals) << c.lines[0];
        EXPECT_EQ(db.strs, c.strs) << c.lines[0];
        // dbGlobal is never cleared between cases, so a case that wrote to it would also fail
        // every later case.
        EXPECT_TRUE(dbGlobal.vals.empty() && dbGlobal.strs.empty()) << c.lines[0];
    }
}

// Every command, with and without its arguments. Each is followed by "str end", which must still
// run.
const char* const kGoesOn[] = {"set val n 1", "set",          "add str s x", "add",          "sub val n 1",
                               "sub",         "getgl val g",  "getgl",       "setgl str s",  "setgl",
                               "dbClear",     "dbLoad v.bin", "dbLoad",      "dbSave w.bin", "dbSave"};

TEST_F(VariableCommands, NoneEndsTheBatch) {
    testing::internal::CaptureStdout();  // the loads log what they read
    for (const char* line : kGoesOn) {
        batch({line, "str end"});
        // Both the page and p.line are checked after every single command.
        EXPECT_EQ(run.page(), "end") << line;
        EXPECT_EQ(p.line, 100) << line;
    }
    // Ends the capture; the log text is not checked here.
    testing::internal::GetCapturedStdout();
}

TEST_F(VariableCommands, GetglCopiesFromTheGlobalStoreEvenWhenUnset) {
    // g is set in both global maps. "gone" is set only in the story's maps, so copying it shows
    // what an unset global gives.
    dbGlobal.setVal("g", 7);
    dbGlobal.setStr("g", "seven");
    db.setVal("gone", 3);
    db.setStr("gone", "x");
    batch({"getgl val g", "getgl str g", "getgl val gone", "getgl str gone"});
    EXPECT_EQ(db.getVal("g"), 7);
    EXPECT_EQ(db.getStr("g"), "seven");
    // at() throws on a missing key, so this passes only if getgl really wrote the entry with 0.
    EXPECT_EQ(db.vals.at("gone"), 0) << "an unset global writes 0";
    EXPECT_EQ(db.strs.at("gone"), "");

    db.clear();
    batch({"getgl x g"});  // any mode but "str" copies the integer
    EXPECT_EQ(db.vals, (std::map<std::string, int>{{"g", 7}}));
    EXPECT_TRUE(db.strs.empty());
    db.clear();
    // A bare getgl copies nothing, and the global store keeps its one integer and one string.
    batch({"getgl"});
    EXPECT_TRUE(db.vals.empty() && db.strs.empty());
    EXPECT_EQ(dbGlobal.vals.size(), 1u);
    EXPECT_EQ(dbGlobal.strs.size(), 1u);
}

TEST_F(VariableCommands, SetglCopiesToTheGlobalStoreInMemory) {
    // "setgl Str g" would either write g as 7 again or do nothing, and the expected maps hold in
    // both cases.
    batch({"set val g 7", "set str s word", "setgl val g", "setgl str s", "setgl val unset", "setgl Str g"});
    EXPECT_EQ(dbGlobal.vals, (std::map<std::string, int>{{"g", 7}, {"unset", 0}}));
    EXPECT_EQ(dbGlobal.strs, (std::map<std::string, std::string>{{"s", "word"}}));
    EXPECT_FALSE(run.dir.exists("globals.bin")) << "written only when the program ends";
    // The integer map still holds exactly g and unset afterwards.
    batch({"setgl", "setgl val"});
    EXPECT_EQ(dbGlobal.vals.size(), 2u) << "no name: nothing";
}

TEST_F(VariableCommands, DbClearEmptiesTheStoryStoreAndKeepsItsFile) {
    // A bound file name is set here to check that dbClear keeps it.
    db.file = "save/slot";
    db.setStr("SAVE_curr_bg", "bg/room.png");
    db.setVal("SAVE_curr_falpha", 128);
    dbGlobal.setStr("kept", "yes");
    // The extra word after dbClear is ignored. The SAVE_curr_ entries go as well, as the empty
    // maps below show.
    batch({"set str a x", "dbClear extra", "strstr a", "strstr SAVE_curr_bg", "str >getGlStr kept"});
    EXPECT_TRUE(db.vals.empty());
    EXPECT_TRUE(db.strs.empty());
    EXPECT_EQ(db.file, "save/slot");
    EXPECT_EQ(run.page(), "yes  ") << "the blank before the name stays";
    EXPECT_EQ(dbGlobal.getStr("kept"), "yes");
}

// s = "x", n = 5, as the store file holds them.
const std::string kStoreBytes(
    "\x01\0\0\0\x01\0\0\0s\x01\0\0\0x"
    "\x01\0\0\0\x01\0\0\0n\x05\0\0\0",
    27);

TEST_F(VariableCommands, DbSaveWritesTheStoreUnderDataWithoutBindingIt) {
    // The bytes must match kStoreBytes exactly: one string and one integer.
    batch({"set val n 5", "set str s x", "dbSave vars.bin"});
    EXPECT_EQ(run.dir.read("vars.bin"), kStoreBytes);
    EXPECT_EQ(db.file, "") << "saving binds nothing";

    // Makes the directory sub, because a save creates no directories.
    run.dir.write("sub/.keep", "");
    // The bare dbSave must write nothing either.
    batch({"dbSave sub/vars.bin", "dbSave v", "dbSave"});
    EXPECT_EQ(run.dir.read("sub/vars.bin"), kStoreBytes);
    EXPECT_FALSE(run.dir.exists("v")) << "a name of one character writes nothing";
    testing::internal::CaptureStdout();
    batch({"dbSave nosuchdir/vars.bin"});
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(run.dir.exists("nosuchdir")) << "no directory is made";
    // The failure is logged on standard output with the path under data/.
    EXPECT_NE(log.find("FAIL: Database.save: Nie udalo sie otworzyc pliku \"data/nosuchdir/vars.bin\"\n"),
              std::string::npos)
        << log;
}

TEST_F(VariableCommands, DbLoadReplacesTheStoryStoreAndBindsIt) {
    run.dir.write("vars.bin", kStoreBytes);
    // The old entry must be gone afterwards, because the load replaces the store rather than
    // merging into it.
    db.setVal("old", 1);
    testing::internal::CaptureStdout();
    batch({"dbLoad vars.bin", "strval n", "strstr s"});
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.page(), "5x");
    EXPECT_EQ(db.vals, (std::map<std::string, int>{{"n", 5}}));
    EXPECT_EQ(db.file, "vars.bin");
    EXPECT_NE(log.find("INFO: Database.load: Ilosc zmiennych tekstowych: 1\n"), std::string::npos) << log;

    // Names shorter than two characters keep both the binding and the loaded values.
    for (const char* keeps : {"dbLoad v", "dbLoad"}) {
        batch({keeps});
        EXPECT_EQ(db.file, "vars.bin") << keeps << ": a name under two characters changes nothing";
        EXPECT_EQ(db.getVal("n"), 5) << keeps;
    }

    testing::internal::CaptureStdout();
    // A missing file still empties the store and binds the name, so a later write-back would go to
    // missing.bin.
    batch({"dbLoad missing.bin"});
    log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(db.vals.empty() && db.strs.empty());
    EXPECT_EQ(db.file, "missing.bin");
    EXPECT_NE(log.find("FAIL: Database.load: Nie udalo sie otworzyc pliku \"data/missing.bin\"\n"),
              std::string::npos)
        << log;
}

TEST_F(VariableCommands, SavedVariablesComeBackAfterAClear) {
    // Runs a fixture script in one frame. The capture only swallows the load log.
    run.fixture("var_round_trip.ini");
    testing::internal::CaptureStdout();
    run.start("var_round_trip.ini");
    run.frame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.page(), "0/ 42\nfor Anna  ");
    EXPECT_EQ(db.getVal("gold"), 42);
    EXPECT_EQ(db.file, "vars.bin");
}

// Names from scripts never reach a file outside the data directory, and a
// store bound to such a name by a load writes nothing there either.
TEST_F(VariableCommands, NamesOutsideTheDataDirectoryWriteAndReadNothing) {
    // The process id keeps test processes that run at once from sharing the file.
    std::string outside = "mervala-escape-" + std::to_string(getpid()) + ".bin";
    run.dir.write("../" + outside, kStoreBytes);  // in the working directory, beside data/
    // Each name is refused for a different reason: a parent step, an escape through sub, leading
    // slashes, an absolute path, and a bare "..".
    const std::string refused[] = {"../" + outside,     "sub/../../" + outside, "/../" + outside,
                                   "/../../" + outside, "/tmp/" + outside,      ".."};
    // n becomes 9, so any write that got through would change the outside file, which must keep n
    // = 5.
    batch({"set val n 9"});
    for (const std::string& name : refused) {
        testing::internal::CaptureStdout();
        batch({"dbSave " + name});
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.dir.read("../" + outside), kStoreBytes) << name;
        EXPECT_FALSE(run.dir.exists("../../" + outside)) << name;
        // Checks that a leading slash was not just mapped to a file under data/tmp.
        EXPECT_FALSE(run.dir.exists("tmp/" + outside)) << name;
        EXPECT_NE(log.find("FAIL: Database.save: Nie udalo sie otworzyc pliku \"data/" + name + "\"\n"),
                  std::string::npos)
            << log;
    }
    testing::internal::CaptureStdout();
    // The failed load binds the outside name, as a missing file does above.
    batch({"dbLoad ../" + outside});
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(db.vals.empty()) << "nothing read from outside";
    db.setVal("n", 9);
    // db.file now holds the outside name, so this is the same call an exit would make.
    EXPECT_FALSE(db.save(db.file)) << "the write-back at exit is refused too";
    EXPECT_EQ(run.dir.read("../" + outside), kStoreBytes);
}

}  // namespace
