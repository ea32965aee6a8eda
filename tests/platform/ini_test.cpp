// tests/platform/ini_test.cpp
#include "platform/Ini.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDataDir.h"

namespace {

using Entries = std::map<std::string, std::string>;

// Checks how Ini reads one named group of a file under the data directory into its entries map,
// and how getFirst and getNext walk that map. Each test writes a file with TempDataDir, calls open
// with a path and a group name, and compares the entries, or the pairs a walk yields, with tables
// of cases for line splitting, long lines, group headers and line ends. Fixture loads reference
// files from the fixtures directory that a build macro names, ReadDialog opens group dialog of
// npc/test.ini, and Walk collects every pair a walk visits.
std::string Fixture(const std::string& name) {
    // Binary mode keeps CR bytes, so the CRLF fixture reaches Ini exactly as stored.
    std::ifstream in(std::string(MERVALA_FIXTURES) + "/ini/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The entries of group "dialog" of a file holding these bytes.
Entries ReadDialog(const TempDataDir& dir, const std::string& bytes) {
    dir.write("npc/test.ini", bytes);
    Ini ini;
    // open succeeds for any readable file even when the group is absent, so this check holds for
    // every case table below.
    EXPECT_TRUE(ini.open("npc/test.ini", "dialog"));
    return ini.entries;
}

std::vector<std::pair<std::string, std::string>> Walk(Ini& ini) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string key, value;
    // Stops at the first false, so an Ini with no entries yields no pairs.
    for (bool more = ini.getFirst(key, value); more; more = ini.getNext(key, value))
        out.emplace_back(key, value);
    return out;
}

// Builds a string of exactly n bytes, so embedded NULs are kept.
std::string S(const char* bytes, size_t n) { return std::string(bytes, n); }

}  // namespace

struct LineCase {
    std::string line;
    Entries entries;
};

// A key needs at least one character before its '=', so a leading '=' belongs to the key, and a
// line with no such '=' gives no entry. Blanks, '[', ';', NULs and non-UTF-8 bytes are kept
// exactly as they are.
const LineCase kLines[] = {
    {"a=b=c", {{"a", "b=c"}}},
    {"=x=y", {{"=x", "y"}}},
    {"=x", {}},
    {"=", {}},
    {"a=", {{"a", ""}}},
    {"==", {{"=", ""}}},
    {"a", {}},
    {"", {}},
    {"  key \t= value  ", {{"  key \t", " value  "}}},
    {"1 0=text", {{"1 0", "text"}}},
    {"1 0=say [not a header] ;nor a comment", {{"1 0", "say [not a header] ;nor a comment"}}},
    {S("a\0b=c\0d", 7), {{S("a\0b", 3), S("c\0d", 3)}}},
    {"za\xBF\xC3\xB3\xC5\x82=\xFF\x80", {{"za\xBF\xC3\xB3\xC5\x82", "\xFF\x80"}}},
    {"x=\t", {{"x", "\t"}}},
};

TEST(IniGroup, SplitsEachLineAtItsFirstEqualsSignFromTheSecondCharacter) {
    for (const LineCase& c : kLines) {
        TempDataDir dir;
        // The line after it shows that the group goes on.
        Entries entries = ReadDialog(dir, "[dialog]\n" + c.line + "\nnext=1\n");
        // next=1 must still be read, proving that the tested line neither ended the group nor
        // swallowed the line after it.
        EXPECT_EQ(entries["next"], "1") << c.line;
        entries.erase("next");
        EXPECT_EQ(entries, c.entries) << c.line;
    }
}

TEST(IniGroup, LaterDuplicateKeyWins) {
    TempDataDir dir;
    EXPECT_EQ(ReadDialog(dir, "[dialog]\na=1\nb=x\na=2\n"), (Entries{{"a", "2"}, {"b", "x"}}));
}

struct LongLineCase {
    const char* name;
    std::string line;
    Entries entries;
};

const std::string k1023(1023, 'k');
const std::string k1024(1024, 'k');

// A line longer than 1024 characters with no '=' among its first 1024 is split after character
// 1024: the 1025th is dropped and the rest becomes the value, even if it holds '='. Exactly 1024
// characters without '=' give no entry.
const LongLineCase kLongLines[] = {
    {"no = in the first 1024", k1024 + "#value", {{k1024, "value"}}},
    {"the 1025th character is dropped", k1024 + "=value", {{k1024, "value"}}},
    {"a later = stays in the value", k1024 + "ab=c", {{k1024, "b=c"}}},
    {"= at position 1023", k1023 + "=v", {{k1023, "v"}}},
    {"exactly 1024 characters without =", k1024, {}},
    {"exactly 1025 characters", k1024 + "x", {{k1024, ""}}},
    {"a short key before a long value", "k=" + std::string(3000, 'v'), {{"k", std::string(3000, 'v')}}},
};

TEST(IniGroup, LongLinesSplitWithinTheirFirst1024Characters) {
    for (const LongLineCase& c : kLongLines) {
        TempDataDir dir;
        EXPECT_EQ(ReadDialog(dir, "[dialog]\n" + c.line + "\n"), c.entries) << c.name;
    }
}

struct GroupCase {
    const char* name;
    std::string file;
    Entries entries;
};

// A header matches only the exact bytes between '[' and ']', case and blanks included; the first
// matching group is read up to the next line that starts with '[', and lines starting with ';' are
// skipped. CR before LF is removed, while any other CR is kept.
const GroupCase kGroups[] = {
    {"plain header", "[dialog]\na=1\n", {{"a", "1"}}},
    {"text after the header", "[dialog] ; script\na=1\n", {{"a", "1"}}},
    {"case differs", "[Dialog]\na=1\n", {}},
    {"blanks around the name", "[ dialog ]\na=1\n", {}},
    {"short header without ]", "[dialog\na=1\n", {}},
    {"lines before the group", "a=0\n[list]\nb=0\n[dialog]\nc=1\n", {{"c", "1"}}},
    {"next header ends the group", "[dialog]\na=1\n[other]\nb=2\n", {{"a", "1"}}},
    {"[ alone ends the group", "[dialog]\na=1\n[\nb=2\n", {{"a", "1"}}},
    {"only the first group of a name", "[dialog]\na=1\n[list]\n[dialog]\na=2\nb=2\n", {{"a", "1"}}},
    {"commented header inside", "[dialog]\na=1\n;[list]\nb=2\n", {{"a", "1"}, {"b", "2"}}},
    {"commented header before", ";[dialog]\na=0\n[dialog]\nb=1\n", {{"b", "1"}}},
    {"comment line with =", "[dialog]\n;a=1\nb=2\n", {{"b", "2"}}},
    {"header by a long line", "[" + std::string(1030, 'x') + "]\na=1\n", {}},
    {"group missing", "[list]\na=1\n", {}},
    {"empty file", "", {}},
    {"empty group", "[dialog]\n[list]\na=1\n", {}},
    {"no final line feed", "[dialog]\na=1\nb=2", {{"a", "1"}, {"b", "2"}}},
    {"CR LF line ends", "[dialog]\r\na=1\r\nb=\r\n", {{"a", "1"}, {"b", ""}}},
    {"CR not before LF stays", "[dialog]\na=1\r2\nb=3\r", {{"a", "1\r2"}, {"b", "3\r"}}},
    {"header with a NUL", S("[dia\0log]\na=1\n", 14), {}},
};

TEST(IniGroup, ReadsOnlyTheLinesOfTheFirstGroupOfItsName) {
    for (const GroupCase& c : kGroups) {
        TempDataDir dir;
        EXPECT_EQ(ReadDialog(dir, c.file), c.entries) << c.name;
    }
}

TEST(IniGroup, HeaderOf1024OrMoreCharactersNamesItsFirst1023) {
    TempDataDir dir;
    const std::string name(1023, 'g');
    // The 1023 g's fill the name, and the tail and ']' beyond them are ignored, so the header
    // still names the group of 1023 g's.
    dir.write("long.ini", "[" + name + "tail]\na=1\n");  // its ] lies beyond them
    Ini ini;
    ASSERT_TRUE(ini.open("long.ini", name));
    EXPECT_EQ(ini.entries, (Entries{{"a", "1"}}));
    // A short header without ']' is not taken, the same rule as in the group table.
    dir.write("short.ini", "[" + name.substr(0, 1000) + "\na=1\n");
    ASSERT_TRUE(ini.open("short.ini", name.substr(0, 1000)));
    EXPECT_TRUE(ini.entries.empty());
}

TEST(IniGroup, EmptyHeaderNamesTheEmptyGroup) {
    TempDataDir dir;
    // Group x comes first, so a=1 proves that [] is found by the empty name and not taken as the
    // first header.
    dir.write("e.ini", "[x]\na=0\n[]\na=1\n");
    Ini ini;
    ASSERT_TRUE(ini.open("e.ini", ""));
    EXPECT_EQ(ini.entries, (Entries{{"a", "1"}}));
}

TEST(IniGroup, CrLfScriptReadsLikeItsLfCopy) {
    TempDataDir dir;
    dir.write("npc/crlf.ini", Fixture("gate_crlf.ini"));
    dir.write("npc/lf.ini", Fixture("gate_lf.ini"));
    Ini crlf, lf;
    // Both fixtures must give the same entries, so CR before LF leaves no trace in keys or values.
    ASSERT_TRUE(crlf.open("npc/crlf.ini", "dialog"));
    ASSERT_TRUE(lf.open("npc/lf.ini", "dialog"));
    const Entries expected = {
        {"1 0", "say Witaj, wedrowcze."},
        {"1 1", "str  two  blanks "},
        {"1", "setb 2"},
        {"2 0", "strnl >getVal gold"},
        {"2 1", ""},
        {"10 0", "npc end.ini"},
    };
    EXPECT_EQ(crlf.entries, expected);
    EXPECT_EQ(lf.entries, expected);
}

TEST(IniOpen, FileThatCannotBeOpenedFailsAndLeavesNoEntries) {
    TempDataDir dir;
    dir.write("npc/a.ini", "[dialog]\na=1\n");
    dir.write("npc/sub/x.ini", "[dialog]\nb=1\n");
    Ini ini;
    ASSERT_TRUE(ini.open("npc/a.ini", "dialog"));
    // A failed open leaves entries empty and does not keep the previous group.
    EXPECT_FALSE(ini.open("npc/missing.ini", "dialog"));
    EXPECT_TRUE(ini.entries.empty());
    ASSERT_TRUE(ini.open("npc/a.ini", "dialog"));
    // A directory fails like a missing file.
    EXPECT_FALSE(ini.open("npc/sub", "dialog"));
    EXPECT_TRUE(ini.entries.empty());
}

TEST(IniOpen, PathsAreUnderTheDataDirectory) {
    TempDataDir dir;
    // Written at the root, outside the data directory, so open does not find it until the same
    // name is written under data.
    std::ofstream(dir.root + "/outside.ini") << "[dialog]\na=1\n";
    Ini ini;
    EXPECT_FALSE(ini.open("outside.ini", "dialog"));
    dir.write("outside.ini", "[dialog]\nb=2\n");
    ASSERT_TRUE(ini.open("outside.ini", "dialog"));
    EXPECT_EQ(ini.entries, (Entries{{"b", "2"}}));
}

TEST(IniOpen, ReopeningReplacesTheEntries) {
    TempDataDir dir;
    dir.write("c.ini", "[list]\nx=1\n[sprite]\ny=2\n");
    Ini ini;
    ASSERT_TRUE(ini.open("c.ini", "list"));
    ASSERT_TRUE(ini.open("c.ini", "sprite"));
    EXPECT_EQ(ini.entries, (Entries{{"y", "2"}}));
    // A group that is not in the file still opens, with no entries.
    ASSERT_TRUE(ini.open("c.ini", "none"));
    EXPECT_TRUE(ini.entries.empty());
}

TEST(IniGet, MissingKeyReadsEmptyAndJoinsTheWalk) {
    TempDataDir dir;
    dir.write("c.ini", "[list]\nmage=Old Mage;mage.png\n");
    Ini ini;
    ASSERT_TRUE(ini.open("c.ini", "list"));
    std::string out = "stale";
    ini.get("mage", out);
    EXPECT_EQ(out, "Old Mage;mage.png");
    // A missing key gives an empty value and is added to the entries, so the walk below visits it.
    ini.get("guard", out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Walk(ini), (std::vector<std::pair<std::string, std::string>>{{"guard", ""},
                                                                           {"mage", "Old Mage;mage.png"}}));
}

TEST(IniWalk, VisitsKeysInByteOrderNotFileOrder) {
    TempDataDir dir;
    dir.write("w.ini", "[g]\nb=2\na=1\nc=3\n1 2=x\n1 10=y\n1=z\nB=u\n\xC3\xB3=v\n");
    Ini ini;
    ASSERT_TRUE(ini.open("w.ini", "g"));
    std::vector<std::string> keys;
    for (const auto& entry : Walk(ini)) keys.push_back(entry.first);
    // std::map orders std::string keys by unsigned byte value: space before digits, digits before
    // uppercase, uppercase before lowercase. So "1 10" precedes "1 2", and the 0xC3 byte sorts
    // last.
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "1 10", "1 2", "B", "a", "b", "c", "\xC3\xB3"}));
}

TEST(IniWalk, EndOfTheWalkLeavesTheOutsUnchanged) {
    Ini ini;
    std::string key = "k", value = "v";
    EXPECT_FALSE(ini.getFirst(key, value));
    EXPECT_FALSE(ini.getNext(key, value));
    EXPECT_EQ(key, "k");
    EXPECT_EQ(value, "v");
    ini.entries["only"] = "1";
    ASSERT_TRUE(ini.getFirst(key, value));
    // Once the walk has ended, each further getNext returns false and leaves the last pair in the
    // outs.
    EXPECT_FALSE(ini.getNext(key, value));
    EXPECT_FALSE(ini.getNext(key, value));
    EXPECT_EQ(key, "only");
    EXPECT_EQ(value, "1");
}

TEST(IniWalk, ClearEndsTheWalkAndEmptiesTheGroup) {
    Ini ini;
    ini.entries = {{"a", "1"}, {"b", "2"}};
    std::string key, value;
    ASSERT_TRUE(ini.getFirst(key, value));
    ini.clear();
    EXPECT_TRUE(ini.entries.empty());
    // clear ends the walk, and the outs keep the pair that getFirst gave.
    EXPECT_FALSE(ini.getNext(key, value));
    EXPECT_EQ(key, "a");
}

TEST(IniWalk, CopyWalksOnItsOwn) {
    Ini ini;
    ini.entries = {{"a", "1"}, {"b", "2"}};
    std::string key, value;
    ASSERT_TRUE(ini.getFirst(key, value));
    Ini copy = ini;
    ini.clear();
    // A copy does not take over the source's walk: getNext on it reports false until getFirst is
    // called on it, and clearing the source leaves the copy's entries intact.
    EXPECT_FALSE(copy.getNext(key, value));
    EXPECT_EQ(Walk(copy), (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}}));
    Ini assigned;
    assigned = copy;
    copy.clear();
    EXPECT_EQ(assigned.entries.size(), 2u);
    // Assignment behaves the same way, and the assigned entries remain after the copy is cleared.
    EXPECT_FALSE(assigned.getNext(key, value));
}
