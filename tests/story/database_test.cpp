// tests/story/database_test.cpp
#include "story/Database.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "support/AllocationFailure.h"
#include "support/ChildRun.h"
#include "support/TempDataDir.h"

namespace fs = std::filesystem;

namespace {

// Encodes v as four bytes, least significant first, the byte order the store's file uses: u32(5)
// gives 05 00 00 00 and u32(0x80000000) gives 00 00 00 80.
std::string u32(uint32_t v) {
    return std::string{(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)(v >> 24)};
}
// A length-prefixed field, the byte count as u32 followed by the bytes, so field("ab") is six
// bytes: 02 00 00 00 'a' 'b'.
std::string field(const std::string& bytes) { return u32((uint32_t)bytes.size()) + bytes; }

std::string fixture(const std::string& name) {
    // A fixture that cannot be opened leaves the stream failed, so the iterator range is empty and
    // an empty string comes back instead of an error.
    std::ifstream in(std::string(MERVALA_FIXTURES) + "/database/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines a call prints, and its result.
struct Printed {
    bool result;
    std::string lines;
};
Printed loadPrinting(Database& db, const std::string& name) {
    // CaptureStdout must be paired with GetCapturedStdout; the one call runs in between, so the
    // returned lines hold exactly what it printed.
    testing::internal::CaptureStdout();
    bool result = db.load(name);
    return {result, testing::internal::GetCapturedStdout()};
}
Printed savePrinting(Database& db, const std::string& name) {
    testing::internal::CaptureStdout();
    bool result = db.save(name);
    return {result, testing::internal::GetCapturedStdout()};
}

// The counts in these lines are the ones read from the file's headers, which can exceed the
// entries kept, as the NUL and truncation tests show.
std::string infoLines(unsigned strings, unsigned integers) {
    return "INFO: Database.load: Ilosc zmiennych tekstowych: " + std::to_string(strings) +
           "\nINFO: Database.load: Ilosc zmiennych liczbowych: " + std::to_string(integers) + "\n";
}

std::vector<std::string> dataEntries(const TempDataDir& dir) {
    std::vector<std::string> names;
    // Sorted names of everything in the data directory, used to prove that no temporary or stray
    // file is left beside the targets.
    for (const auto& e : fs::directory_iterator(dir.root + "/data")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// ---------------------------------------------------------------- the file format

TEST(DatabaseFile, SavesTheTwoVariableExampleAsItsTwentyEightBytes) {
    // The file holds the string count, each string entry as key field then value field, the
    // integer count, then each integer entry as key field and four value bytes: 4 + (5 + 6) + 4 +
    // (5 + 4) = 28 bytes here.
    TempDataDir dir;
    Database db;
    db.setStr("a", "xy");
    db.setVal("n", -2);
    // A successful save prints nothing.
    EXPECT_EQ(savePrinting(db, "example.bin").lines, "");
    EXPECT_EQ(dir.read("example.bin"), fixture("example.bin"));
    EXPECT_EQ(fixture("example.bin").size(), 28u);
}

TEST(DatabaseFile, LoadsTheTwoVariableExample) {
    TempDataDir dir;
    dir.write("example.bin", fixture("example.bin"));
    Database db;
    Printed p = loadPrinting(db, "example.bin");
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.lines, infoLines(1, 1));
    EXPECT_EQ(db.strs, (std::map<std::string, std::string>{{"a", "xy"}}));
    EXPECT_EQ(db.vals, (std::map<std::string, int>{{"n", -2}}));
}

TEST(DatabaseFile, EmptyStoreIsEightZeroBytesAndAnEmptyFileLoadsEmpty) {
    TempDataDir dir;
    Database db;
    EXPECT_TRUE(db.save("empty.bin"));
    // An empty store is just its two counts, both zero.
    EXPECT_EQ(dir.read("empty.bin"), std::string(8, '\0'));

    // A file of zero bytes reads as one that ends before its first count, and the load still
    // succeeds.
    dir.write("zero.bin", "");
    // Set before loading to show that load empties the store first instead of merging into it.
    db.setStr("left", "over");
    Printed p = loadPrinting(db, "zero.bin");
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.lines, infoLines(0, 0));
    EXPECT_TRUE(db.strs.empty());
    EXPECT_TRUE(db.vals.empty());
}

TEST(DatabaseFile, WritesKeysInByteWiseOrderWithHighBytesLast) {
    TempDataDir dir;
    Database db;
    // Each integer value is the key's first byte, so every key starting with 'a' saves u32('a').
    // The order compares bytes as unsigned: "B" (0x42) before "a" (0x61), a prefix before its
    // extensions, and 0x80 after 0x7f, where signed chars would put it first.
    for (const char* key : {"a\x80", "ab", "B", "a", "a\x7f"}) db.setVal(key, key[0]);
    db.setStr("\xc3\xa9", "e");
    db.setStr("z", "last?");
    ASSERT_TRUE(db.save("order.bin"));
    // Strings come first in the file; "z" (0x7a) sorts before the two-byte "\xc3\xa9" because 0xc3
    // compares as 195.
    std::string expected = u32(2) + field("z") + field("last?") + field("\xc3\xa9") + field("e") + u32(5) +
                           field("B") + u32('B') + field("a") + u32('a') + field("ab") + u32('a') +
                           field("a\x7f") + u32('a') + field("a\x80") + u32('a');
    EXPECT_EQ(dir.read("order.bin"), expected);
}

TEST(DatabaseFile, ReaderTakesAnyOrderAndTheLastOfARepeatedKey) {
    TempDataDir dir;
    // The second "z" overwrites the first, and the bytes of 0x80000000 are read as a signed 32-bit
    // value, so they land as INT32_MIN.
    dir.write("any.bin", u32(3) + field("z") + field("1") + field("a") + field("2") + field("z") +
                             field("3") + u32(2) + field("k") + u32(7) + field("k") + u32(0x80000000));
    Database db;
    EXPECT_TRUE(db.load("any.bin"));
    EXPECT_EQ(db.strs, (std::map<std::string, std::string>{{"a", "2"}, {"z", "3"}}));
    EXPECT_EQ(db.vals, (std::map<std::string, int>{{"k", INT32_MIN}}));
}

TEST(DatabaseFile, KeysAndValuesEndAtTheirFirstNulByte) {
    TempDataDir dir;
    std::string nul(1, '\0');
    // Stored lengths count the bytes after each NUL, but the key or value kept stops at the first
    // one: "k\0zz" becomes "k". A key starting with NUL ends up empty and its entry is dropped
    // with no line, since its stored length of 5 or 1 is not zero; the header counts 3 and 2 still
    // print.
    dir.write("nul.bin", u32(3) + field("k" + nul + "zz") + field("v" + nul + "w") + field(nul + "gone") +
                             field("x") + field("plain") + field("p") + u32(2) + field("n" + nul + "1") +
                             u32(5) + field(nul) + u32(6));
    Database db;
    Printed p = loadPrinting(db, "nul.bin");
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.lines, infoLines(3, 2));
    EXPECT_EQ(db.strs, (std::map<std::string, std::string>{{"k", "v"}, {"plain", "p"}}));
    EXPECT_EQ(db.vals, (std::map<std::string, int>{{"n", 5}}));
}

TEST(DatabaseFile, OneKeyHoldsAStringAndAnIntegerThroughSaveAndLoad) {
    TempDataDir dir;
    Database db;
    db.setStr("hp", "full");
    // One name lives in each map independently, and the file writes it once in each section.
    db.setVal("hp", 12);
    ASSERT_TRUE(db.save("both.bin"));
    EXPECT_EQ(dir.read("both.bin"), u32(1) + field("hp") + field("full") + u32(1) + field("hp") + u32(12));
    Database back;
    EXPECT_TRUE(back.load("both.bin"));
    EXPECT_EQ(back.getStr("hp"), "full");
    EXPECT_EQ(back.getVal("hp"), 12);
}

TEST(DatabaseFile, LongValuesAndExtremeIntegersSurviveARoundTrip) {
    TempDataDir dir;
    Database db;
    // 70000 bytes is more than a 16-bit length can count, and the 0xff byte inside the value must
    // come back unchanged.
    std::string big(70000, 'q');
    big[5] = '\xff';
    db.setStr("big", big);
    db.setVal("min", INT32_MIN);
    db.setVal("max", INT32_MAX);
    db.setVal("zero", 0);
    ASSERT_TRUE(db.save("round.bin"));
    Database back;
    ASSERT_TRUE(back.load("round.bin"));
    EXPECT_EQ(back.strs, db.strs);
    EXPECT_EQ(back.vals, db.vals);
}

// ---------------------------------------------------------------- variables

TEST(DatabaseVariables, ReadingAMissingNameInsertsNothing) {
    TempDataDir dir;
    Database db;
    db.setVal("x", 3);
    // Reads of an absent name return 0 or an empty string without adding the name, as the sizes
    // and the saved file confirm; a name held only as an integer reads as an empty string.
    EXPECT_EQ(db.getVal("missing"), 0);
    EXPECT_EQ(db.getStr("missing"), "");
    EXPECT_EQ(db.getStr("x"), "");
    EXPECT_EQ(db.getVal("x"), 3);
    EXPECT_EQ(db.vals.size(), 1u);
    EXPECT_TRUE(db.strs.empty());
    ASSERT_TRUE(db.save("after.bin"));
    EXPECT_EQ(dir.read("after.bin"), u32(0) + u32(1) + field("x") + u32(3));
}

TEST(DatabaseVariables, EmptyKeysAreIgnoredAndValuesOverwrite) {
    Database db;
    // Both setters drop an empty key, while an empty value under a non-empty key is stored.
    db.setVal("", 5);
    db.setStr("", "x");
    EXPECT_TRUE(db.vals.empty());
    EXPECT_TRUE(db.strs.empty());
    db.setVal("k", 1);
    db.setVal("k", -9);
    db.setStr("s", "one");
    db.setStr("s", "");
    EXPECT_EQ(db.getVal("k"), -9);
    EXPECT_EQ(db.strs.at("s"), "");
}

TEST(DatabaseVariables, AnEmptyStringIsSavedButDroppedWithALineWhenLoaded) {
    TempDataDir dir;
    Database db;
    db.setStr("a", "");
    db.setStr("b", "kept");
    ASSERT_TRUE(db.save("empty_value.bin"));
    EXPECT_EQ(dir.read("empty_value.bin"),
              u32(2) + field("a") + field("") + field("b") + field("kept") + u32(0));
    Database back;
    Printed p = loadPrinting(back, "empty_value.bin");
    EXPECT_TRUE(p.result);
    // Loading drops only the entry with the empty value and goes on, unlike a zero key length,
    // which stops the load. The 13 equals the offset just past the empty length: 4 bytes of count,
    // 5 of field("a") and 4 of the zero length.
    EXPECT_EQ(p.lines,
              "INFO: Database.load: Ilosc zmiennych tekstowych: 2\n"
              "FAIL: Database.load: Zerowa dlugosc klucza (str) - 13\n"
              "INFO: Database.load: Ilosc zmiennych liczbowych: 0\n");
    EXPECT_EQ(back.strs, (std::map<std::string, std::string>{{"b", "kept"}}));
}

TEST(DatabaseVariables, ClearEmptiesTheStoreButKeepsItsBindingAndFile) {
    TempDataDir dir;
    dir.write("kept.bin", fixture("example.bin"));
    Database db;
    ASSERT_TRUE(db.load("kept.bin"));
    // clear only empties the maps; the binding stays and the bound file is left as it was.
    db.clear();
    EXPECT_TRUE(db.strs.empty());
    EXPECT_TRUE(db.vals.empty());
    EXPECT_EQ(db.file, "kept.bin");
    EXPECT_EQ(dir.read("kept.bin"), fixture("example.bin"));
}

// ---------------------------------------------------------------- failures

TEST(DatabaseFailures, ShortNamesAreRefusedSilently) {
    TempDataDir dir;
    dir.write("x", fixture("example.bin"));
    Database db;
    // A failed load binds the store to its name, and the refusals below must leave that binding
    // unchanged.
    ASSERT_FALSE(db.load("bound.bin"));
    db.setVal("v", 1);
    // The one-letter name is refused by save and load without printing, without changing the
    // values or the binding, and without touching the file of that name; an empty name is refused
    // as well.
    Printed saved = savePrinting(db, "x");
    Printed loaded = loadPrinting(db, "x");
    EXPECT_FALSE(saved.result);
    EXPECT_FALSE(loaded.result);
    EXPECT_EQ(saved.lines + loaded.lines, "");
    EXPECT_EQ(db.file, "bound.bin");
    EXPECT_EQ(db.getVal("v"), 1);
    EXPECT_EQ(dir.read("x"), fixture("example.bin"));
    EXPECT_FALSE(savePrinting(db, "").result);
}

// A name to save or load and the quoted path its failure line must show, in every row the name
// after "data/".
struct OpenCase {
    const char* name;
    const char* line;
};
// Climbing and absolute names are refused even where a file exists at the place they resolve to,
// as the load test shows with out.bin.
const OpenCase kCannotOpen[] = {
    {"save/slot", "\"data/save/slot\""},        // missing directory
    {"adir", "\"data/adir\""},                  // a directory of that name
    {"adir/", "\"data/adir/\""},                // the same, named with its slash
    {"/tmp/abs.bin", "\"data//tmp/abs.bin\""},  // absolute names stay out
    {"../out.bin", "\"data/../out.bin\""},      // and so do names that climb
    {"adir/../../out.bin", "\"data/adir/../../out.bin\""},
    {"save/..", "\"data/save/..\""},
};

TEST(DatabaseFailures, SaveThatCannotOpenItsFilePrintsThePathAndTouchesNothing) {
    TempDataDir dir;
    fs::create_directory(dir.root + "/data/adir");
    Database db;
    db.setVal("v", 1);
    for (const OpenCase& c : kCannotOpen) {
        Printed p = savePrinting(db, c.name);
        EXPECT_FALSE(p.result) << c.name;
        EXPECT_EQ(p.lines, std::string("FAIL: Database.save: Nie udalo sie otworzyc pliku ") + c.line + "\n")
            << c.name;
        // A failed save never binds: the store stays unbound after each refused name.
        EXPECT_EQ(db.file, "") << c.name;
    }
    // Nothing was created: data still holds only the empty adir, and no file appeared at the
    // climbed-to root or at the absolute path.
    EXPECT_EQ(dataEntries(dir), std::vector<std::string>{"adir"});
    EXPECT_TRUE(fs::is_empty(dir.root + "/data/adir"));
    EXPECT_FALSE(fs::exists(dir.root + "/out.bin"));
    EXPECT_FALSE(fs::exists("/tmp/abs.bin"));
}

TEST(DatabaseFailures, LoadThatCannotOpenItsFileEmptiesBindsAndPrintsThePath) {
    TempDataDir dir;
    fs::create_directory(dir.root + "/data/adir");
    // out.bin is placed where "../out.bin" would reach, so the refusal comes from the name itself
    // and not from a missing file.
    std::ofstream(dir.root + "/out.bin", std::ios::binary) << fixture("example.bin");
    for (const OpenCase& c : kCannotOpen) {
        Database db;
        db.setStr("old", "gone");
        Printed p = loadPrinting(db, c.name);
        EXPECT_FALSE(p.result) << c.name;
        EXPECT_EQ(p.lines, std::string("FAIL: Database.load: Nie udalo sie otworzyc pliku ") + c.line + "\n")
            << c.name;
        // Unlike save, a failed load empties the store and binds it to the name anyway.
        EXPECT_EQ(db.file, c.name);
        EXPECT_TRUE(db.strs.empty() && db.vals.empty()) << c.name;
        db.file.clear();  // its write-back is tested elsewhere
    }
}

TEST(DatabaseFailures, ZeroStringKeyLengthStopsTheLoadKeepingWhatCameBefore) {
    TempDataDir dir;
    // The header says 3 strings and the second key has length 0; the load stops there, so the
    // entry after it and the integer section are never read, no integer count line prints and the
    // result is false.
    dir.write("zero_key.bin", u32(3) + field("a") + field("1") + u32(0) + field("b") + field("2") + u32(1) +
                                  field("n") + u32(1));
    Database db;
    Printed p = loadPrinting(db, "zero_key.bin");
    EXPECT_FALSE(p.result);
    EXPECT_EQ(p.lines,
              "INFO: Database.load: Ilosc zmiennych tekstowych: 3\n"
              "FAIL: Database.load: Zerowa dlugosc klucza (str)\n");
    EXPECT_EQ(db.strs, (std::map<std::string, std::string>{{"a", "1"}}));
    EXPECT_TRUE(db.vals.empty());
}

TEST(DatabaseFailures, ZeroIntegerKeyLengthSkipsThatEntryWithItsValue) {
    TempDataDir dir;
    // The zero-length key u32(0) is followed by its value 99, and both are skipped while reading
    // goes on with "b". The 21 equals 4 + 4 + 5 + 4 + 4, the offset just past the zero length.
    dir.write("zero_val.bin", u32(0) + u32(3) + field("a") + u32(1) + u32(0) + u32(99) + field("b") + u32(2));
    Database db;
    Printed p = loadPrinting(db, "zero_val.bin");
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.lines,
              "INFO: Database.load: Ilosc zmiennych tekstowych: 0\n"
              "INFO: Database.load: Ilosc zmiennych liczbowych: 3\n"
              "FAIL: Database.load: Zerowa dlugosc klucza (val) - 21\n");
    EXPECT_EQ(db.vals, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
}

TEST(DatabaseFailures, FileEndingInTheThirdStringKeepsTheFirstTwo) {
    TempDataDir dir;
    dir.write("cut.bin", fixture("cut_in_third_string.bin"));
    Database db;
    Printed p = loadPrinting(db, "cut.bin");
    // Ending inside an entry still counts as success, and the integer count line still prints,
    // with 0.
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.lines, infoLines(3, 0));
    EXPECT_EQ(db.strs, (std::map<std::string, std::string>{{"k1", "v1"}, {"k2", "v2"}}));
}

TEST(DatabaseFailures, FileEndingInTheIntegersKeepsTheEntriesBefore) {
    TempDataDir dir;
    std::string whole = u32(1) + field("s") + field("t") + u32(2) + field("a") + u32(1) + field("b") + u32(2);
    // Dropping the last byte cuts b's value short, so only a survives among the integers.
    dir.write("cut.bin", whole.substr(0, whole.size() - 1));
    Database db;
    Printed p = loadPrinting(db, "cut.bin");
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.lines, infoLines(1, 2));
    EXPECT_EQ(db.strs.size(), 1u);
    EXPECT_EQ(db.vals, (std::map<std::string, int>{{"a", 1}}));
}

// A length beyond the end of the file is a file that ends early: the load
// succeeds with what came before and reserves nothing for it. The child
// runs with little address space, so reserving ~4 GiB would fail there.
TEST(DatabaseFailures, HugeLengthsEndTheFileWithoutReservingMemory) {
    // Four lengths that outrun the file: a huge second key, a huge value, a huge integer key, and
    // a string count of 0xFFFFFFFF followed by only one entry; each must leave exactly one entry.
    const std::string cases[] = {
        u32(2) + field("a") + field("1") + u32(0xFFFFFFFF) + "abc",
        u32(2) + field("a") + field("1") + field("b") + u32(0xFFFFFFF0) + "xyz",
        u32(0) + u32(2) + field("a") + u32(1) + u32(0xFFFFFFFF) + "k",
        u32(0xFFFFFFFF) + field("a") + field("1"),
    };
    TempDataDir dir;
    for (const std::string& bytes : cases) {
        dir.write("huge.bin", bytes);
        ChildRun run = RunInChild([] {
            // 256 << 20 is 256 MiB, far below the roughly 4 GiB that reserving a stated length
            // would take; the limit is skipped under the address sanitizer.
            if (!kAddressSanitizer) LimitAddressSpace(256 << 20);
            Database db;
            bool ok = db.load("huge.bin");
            // Clearing the binding keeps the destructor from writing the store back.
            db.file.clear();
            // Exit code 0 means the load succeeded with exactly one entry kept.
            return ok && db.strs.size() + db.vals.size() == 1 ? 0 : 1;
        });
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("FAIL"), std::string::npos) << run.output;
    }
}

// A key for which no memory can be had fails the load with its own line.
// Only allocations the size of the key fail: the file's bytes, twice as
// many, and the other entries are read.
TEST(DatabaseFailures, KeyThatCannotBeAllocatedFailsTheLoad) {
    if (!kAllocationFailureWorks)
        GTEST_SKIP() << "allocations cannot be made to fail under the address sanitizer";
    struct Case {
        bool integer;
        const char* line;
    };
    const Case cases[] = {{false, "FAIL: Database.load: Nie udalo sie zajac pamieci na klucz (str)\n"},
                          {true, "FAIL: Database.load: Nie udalo sie zajac pamieci na klucz (val)\n"}};
    TempDataDir dir;
    const size_t keySize = 1 << 20;
    const std::string longValue(2 * keySize, 't');
    const std::string key(keySize, 'k');
    for (const Case& c : cases) {
        dir.write("big.bin", c.integer ? u32(1) + field("s") + field(longValue) + u32(1) + field(key) + u32(7)
                                       : u32(2) + field("s") + field(longValue) + field(key) + field("v"));
        Database db;
        Printed p{};
        {
            // The inner scope lifts the allocation failure before the expectations run.
            AllocationFailure noRoomForTheKey(keySize, 2 * keySize);
            p = loadPrinting(db, "big.bin");
        }
        db.file.clear();
        EXPECT_FALSE(p.result) << c.line;
        EXPECT_EQ(db.getStr("s"), longValue) << c.line;
        EXPECT_TRUE(db.vals.empty()) << c.line;
        std::string expected =
            c.integer ? infoLines(1, 1) + c.line
                      : std::string("INFO: Database.load: Ilosc zmiennych tekstowych: 2\n") + c.line;
        EXPECT_EQ(p.lines, expected);
    }
}

TEST(DatabaseFailures, RandomAndTruncatedFilesNeverCrash) {
    TempDataDir dir;
    Database source;
    for (int i = 0; i < 20; i++) {
        // Twenty strings and twenty integers, 40 entries in all; string i is i+1 copies of the
        // letter 'a'+i.
        source.setStr("s" + std::to_string(i), std::string(i + 1, 'a' + i));
        source.setVal("v" + std::to_string(i), i * 1000 - 7);
    }
    ASSERT_TRUE(source.save("whole.bin"));
    std::string whole = dir.read("whole.bin");
    source.file.clear();

    // Every prefix of a good file loads what it holds, never more.
    size_t previous = 0;
    // Every length from 0 up to the whole file is tried: the count may only grow with the length,
    // each value must match the source, and the whole file gives back all 40.
    for (size_t len = 0; len <= whole.size(); len++) {
        dir.write("prefix.bin", whole.substr(0, len));
        Database db;
        testing::internal::CaptureStdout();
        bool ok = db.load("prefix.bin");
        testing::internal::GetCapturedStdout();
        db.file.clear();
        EXPECT_TRUE(ok) << len;
        size_t count = db.strs.size() + db.vals.size();
        EXPECT_GE(count, previous) << len;
        previous = count;
        for (const auto& [k, v] : db.strs) EXPECT_EQ(source.strs.at(k), v) << len;
        for (const auto& [k, v] : db.vals) EXPECT_EQ(source.vals.at(k), v) << len;
    }
    EXPECT_EQ(previous, 40u);

    // A fixed seed makes the random files the same on every run.
    std::mt19937 rng(1234);
    for (int round = 0; round < 500; round++) {
        std::string bytes(rng() % 64, '\0');
        // A quarter of the bytes on average are 0 to 3, so small counts and lengths that the
        // reader goes on to follow are common.
        for (char& b : bytes) b = (char)(rng() % 4 == 0 ? rng() % 4 : rng());
        // Odd rounds put the random bytes after a prefix of the good file, so the damage starts
        // part-way through valid entries.
        if (round % 2) bytes = whole.substr(0, rng() % whole.size()) + bytes;
        dir.write("random.bin", bytes);
        Database db;
        testing::internal::CaptureStdout();
        db.load("random.bin");
        testing::internal::GetCapturedStdout();
        db.file.clear();
        // A random file may load or fail; the only rule checked is that no entry is kept under an
        // empty key.
        for (const auto& entry : db.strs) EXPECT_FALSE(entry.first.empty());
        for (const auto& entry : db.vals) EXPECT_FALSE(entry.first.empty());
    }
}

// ---------------------------------------------------------------- binding

TEST(DatabaseBinding, FailedLoadBindsSoTheWriteBackCreatesTheFile) {
    TempDataDir dir;
    {
        Database db;
        // The file is missing, so the load fails but binds the store to later.bin, which the
        // destructor at the end of the block writes.
        Printed p = loadPrinting(db, "later.bin");
        EXPECT_FALSE(p.result);
        db.setVal("n", -2);
        db.setStr("a", "xy");
    }
    // The setters ran in the other order, yet the file matches the example byte for byte because
    // keys are written sorted.
    EXPECT_EQ(dir.read("later.bin"), fixture("example.bin"));
}

TEST(DatabaseBinding, SaveUnderAnotherNameLeavesTheBinding) {
    TempDataDir dir;
    dir.write("bound.bin", std::string(8, '\0'));
    {
        Database db;
        ASSERT_TRUE(db.load("bound.bin"));
        db.setStr("a", "xy");
        // A save under another name writes that file only and leaves the binding on bound.bin.
        ASSERT_TRUE(db.save("other.bin"));
        EXPECT_EQ(db.file, "bound.bin");
        db.setVal("n", -2);
    }
    // other.bin was written before n was set; bound.bin, written back when db is destroyed, has
    // both.
    EXPECT_EQ(dir.read("other.bin"), u32(1) + field("a") + field("xy") + u32(0));
    EXPECT_EQ(dir.read("bound.bin"), fixture("example.bin"));
}

TEST(DatabaseBinding, NamedConstructorLoadsAndAnUnboundStoreWritesNothing) {
    TempDataDir dir;
    dir.write("globals.bin", fixture("example.bin"));
    testing::internal::CaptureStdout();
    {
        // Naming the store loads it at construction, printing the two count lines, and leaving the
        // block writes it back with n changed.
        Database global("globals.bin");
        EXPECT_EQ(global.getStr("a"), "xy");
        global.setVal("n", 5);
        // The unbound store writes nothing when destroyed, so data holds only globals.bin.
        Database story;
        story.setVal("never", 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), infoLines(1, 1));
    EXPECT_EQ(dir.read("globals.bin"), u32(1) + field("a") + field("xy") + u32(1) + field("n") + u32(5));
    EXPECT_EQ(dataEntries(dir), std::vector<std::string>{"globals.bin"});
}

TEST(DatabaseBinding, WriteBackOfARefusedNamePrintsTheOpenFailure) {
    TempDataDir dir;
    testing::internal::CaptureStdout();
    {
        // The constructor's load refuses the climbing name but binds it, so the destructor's
        // write-back tries the name too and prints the save failure.
        Database db("../escape.bin");
        db.setVal("n", 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FAIL: Database.load: Nie udalo sie otworzyc pliku \"data/../escape.bin\"\n"
              "FAIL: Database.save: Nie udalo sie otworzyc pliku \"data/../escape.bin\"\n");
    EXPECT_FALSE(fs::exists(dir.root + "/escape.bin"));
}

// ---------------------------------------------------------------- safe saving

TEST(DatabaseSaving, ReplacesTheFileKeepingItsPermissions) {
    TempDataDir dir;
    // The old contents are longer than the new, so any leftover tail would show in the comparison.
    dir.write("slot.bin", "old contents that are longer than the new ones");
    fs::permissions(dir.root + "/data/slot.bin", fs::perms(0640));
    Database db;
    db.setVal("n", 1);
    ASSERT_TRUE(db.save("slot.bin"));
    EXPECT_EQ(dir.read("slot.bin"), u32(0) + u32(1) + field("n") + u32(1));
    // The permissions survive the replacement, and no temporary file remains beside the target.
    EXPECT_EQ(fs::status(dir.root + "/data/slot.bin").permissions(), fs::perms(0640));
    EXPECT_EQ(dataEntries(dir), std::vector<std::string>{"slot.bin"});
}

// The file-size limit makes the writes fail part-way, as a full disk would.
TEST(DatabaseSaving, WriteFailurePartWayLeavesThePreviousFileWhole) {
    struct Case {
        size_t strings, integers;
    };
    // 5000 strings of about 17 bytes each, roughly 85 KB, go far past the 4096-byte limit; the
    // second case puts most of the bytes in the integer section instead.
    const Case cases[] = {{5000, 0}, {10, 5000}};
    TempDataDir dir;
    dir.write("slot.bin", fixture("example.bin"));
    for (const Case& c : cases) {
        ChildRun run = RunInChild([&c] {
            Database db;
            for (size_t i = 0; i < c.strings; i++) db.setStr("s" + std::to_string(i), "value");
            for (size_t i = 0; i < c.integers; i++) db.setVal("v" + std::to_string(i), (int)i);
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
            // the child, so save can report it.
            signal(SIGXFSZ, SIG_IGN);
            // The soft limit is 4096 bytes; the hard limit stays unlimited.
            rlimit limit{4096, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            // The child exits 0 only when the save reports failure.
            return db.save("slot.bin") ? 1 : 0;
        });
        EXPECT_EQ(run.exitCode, 0) << c.strings;
        EXPECT_EQ(run.output, "FAIL: Database.save: Zapis nie powiodl sie (str)\n");
        EXPECT_EQ(dir.read("slot.bin"), fixture("example.bin"));
        EXPECT_EQ(dataEntries(dir), std::vector<std::string>{"slot.bin"});
    }
}

// A writer killed while it saves a large store leaves the old file or the
// new one, never a mixture of the two.
TEST(DatabaseSaving, KilledWriterLeavesTheOldOrTheNewFile) {
    TempDataDir dir;
    auto fill = [](Database& db, const std::string& tag, int count) {
        for (int i = 0; i < count; i++) {
            db.setStr(tag + std::to_string(i), std::string(40, 'v'));
            db.setVal(tag + std::to_string(i), i);
        }
    };
    Database oldStore, newStore;
    fill(oldStore, "old", 1000);
    // 150000 entries make the new file large enough for the kill to land during a save.
    fill(newStore, "new", 150000);
    ASSERT_TRUE(oldStore.save("big.bin"));
    ASSERT_TRUE(newStore.save("expected.bin"));
    std::string oldBytes = dir.read("big.bin");
    std::string newBytes = dir.read("expected.bin");
    // expected.bin is removed so the polling below does not take it for a temporary file with
    // bytes in it.
    fs::remove(dir.root + "/data/expected.bin");

    pid_t pid = fork();
    if (pid == 0) {
        // The child saves over and over and never returns, so only the kill ends it.
        for (;;) newStore.save("big.bin");
    }
    // Kill once the write is under way: a temporary file has bytes in it, or
    // the target itself has changed size.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool underWay = false;
    while (!underWay && std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.root + "/data", ec)) {
            std::string name = e.path().filename();
            uintmax_t size = fs::file_size(e.path(), ec);
            if (ec) continue;
            if ((name != "big.bin" && size > 0) || (name == "big.bin" && size != oldBytes.size()))
                underWay = true;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // If the deadline passes before any write starts, the test fails here instead of judging an
    // untouched file.
    ASSERT_TRUE(underWay);
    std::string after = dir.read("big.bin");
    EXPECT_TRUE(after == oldBytes || after == newBytes) << "size " << after.size();
    // Both stores are unbound so their destructors leave big.bin as the kill left it.
    oldStore.file.clear();
    newStore.file.clear();
}

// Each target has one temporary name, hidden by its leading dot: a save
// killed part-way leaves at most that one file, and the next save takes it
// over and renames it onto the target.
TEST(DatabaseSaving, KilledSavesLeaveAtMostOneHiddenTemporaryFile) {
    TempDataDir dir;
    Database store;
    for (int i = 0; i < 150000; i++) store.setStr("k" + std::to_string(i), std::string(40, 'v'));
    ASSERT_TRUE(store.save("big.bin"));
    const std::vector<std::string> withLeftover{".big.bin.tmp", "big.bin"};
    for (int round = 0; round < 12; round++) {
        pid_t pid = fork();
        if (pid == 0) {
            for (;;) store.save("big.bin");
        }
        // The delay grows by 7 ms a round, from 5 to 82 ms, so the kills fall at different points
        // of the save.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::vector<std::string> names = dataEntries(dir);
        EXPECT_TRUE(names == withLeftover || names == std::vector<std::string>{"big.bin"}) << names.size();
    }
    // A planted leftover at the temporary name must not stop the next save, which takes it over.
    dir.write(".big.bin.tmp", "a leftover of an earlier save");
    ASSERT_TRUE(store.save("big.bin"));
    EXPECT_EQ(dataEntries(dir), std::vector<std::string>{"big.bin"});
    Database back;
    ASSERT_TRUE(back.load("big.bin"));
    // All 150000 entries load back, so the renamed file is complete.
    EXPECT_EQ(back.strs.size(), 150000u);
    back.file.clear();
}

TEST(DatabaseSaving, TemporaryFileLiesBesideATargetInASubdirectory) {
    TempDataDir dir;
    fs::create_directory(dir.root + "/data/save");
    // A leftover at save/.s1.tmp shows that the temporary file lies in the target's own directory.
    dir.write("save/.s1.tmp", "leftover");
    Database db;
    db.setVal("n", 1);
    ASSERT_TRUE(db.save("save/s1"));
    EXPECT_FALSE(dir.exists("save/.s1.tmp"));
    EXPECT_EQ(dir.read("save/s1"), u32(0) + u32(1) + field("n") + u32(1));
}

// A pipe at a store's name would block the open until a writer came.
TEST(DatabaseFailures, PipeAtTheNameIsAFileThatCannotBeOpened) {
    TempDataDir dir;
    ASSERT_EQ(mkfifo((dir.root + "/data/pipe.bin").c_str(), 0600), 0);
    Database db;
    db.setVal("n", 1);
    // Save and load both report the pipe as a file that cannot be opened, without blocking.
    Printed saved = savePrinting(db, "pipe.bin");
    Printed loaded = loadPrinting(db, "pipe.bin");
    EXPECT_FALSE(saved.result);
    EXPECT_FALSE(loaded.result);
    EXPECT_EQ(saved.lines + loaded.lines,
              "FAIL: Database.save: Nie udalo sie otworzyc pliku \"data/pipe.bin\"\n"
              "FAIL: Database.load: Nie udalo sie otworzyc pliku \"data/pipe.bin\"\n");
    // The failed load bound the store to pipe.bin, so the binding is cleared to keep the
    // destructor away from the pipe.
    db.file.clear();
}
