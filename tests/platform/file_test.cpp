// tests/platform/file_test.cpp
#include "platform/File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDataDir.h"

namespace {

// Collects every Getline result while the stream is Good. The call that meets the end still pushes
// what it read, so "a\nb\n" gives "a", "b", "" and an empty file gives a single "".
std::vector<std::string> Lines(File& f, char delimiter) {
    std::vector<std::string> out;
    std::string line;
    while (f.Good()) {
        f.Getline(line, delimiter);
        out.push_back(line);
    }
    return out;
}

}  // namespace

// Size counts the bytes as stored. "1 2\r\n3\r\n" is 8 bytes, although reading it in text mode
// gives only 6 characters.
TEST(FileOpen, OpensUnderTheDataDirectoryAndMeasuresTheFile) {
    TempDataDir dir;
    dir.write("font.cfg", "1 2\r\n3\r\n");
    File f;
    EXPECT_EQ(f.size, 0u);
    ASSERT_TRUE(f.Open("font.cfg"));
    EXPECT_EQ(f.size, 8u);  // the carriage returns count in the length
    EXPECT_TRUE(f.Good());
    EXPECT_EQ(f.Tell(), 0u);
}

// Neither a missing path nor a directory name opens, and either failure leaves the stream not
// good. GetInt on such a File then gives 0.
TEST(FileOpen, MissingFileOrDirectoryFails) {
    TempDataDir dir;
    dir.write("npc/a.ini", "x");
    File missing;
    EXPECT_FALSE(missing.Open("npc/none.ini"));
    EXPECT_FALSE(missing.Good());
    File directory;
    EXPECT_FALSE(directory.Open("npc"));
    EXPECT_FALSE(directory.Good());
    EXPECT_EQ(directory.GetInt(), 0);
}

// A second Open on a File that is already open fails, and it marks the stream failed as well.
TEST(FileOpen, OpeningAnOpenFileFails) {
    TempDataDir dir;
    dir.write("a.txt", "a");
    File f;
    ASSERT_TRUE(f.Open("a.txt"));
    EXPECT_FALSE(f.Open("a.txt"));
    EXPECT_FALSE(f.Good());
}

// The first Close keeps Good true and the second sets the fail state. The final reads show that a
// closed File opened again starts at its first byte.
TEST(FileClose, ClosingTwiceMarksTheStreamFailed) {
    TempDataDir dir;
    dir.write("a.txt", "abc");
    File f;
    ASSERT_TRUE(f.Open("a.txt"));
    f.Close();
    EXPECT_TRUE(f.Good());
    f.Close();
    EXPECT_FALSE(f.Good());
    // A closed file can be opened again.
    ASSERT_TRUE(f.Open("a.txt"));
    EXPECT_EQ(f.GetChar(), 'a');
}

struct LinesCase {
    const char* name;
    std::string bytes;
    char delimiter;
    std::vector<std::string> lines;
};

// A CR is dropped only where LF follows it; a lone CR stays in the line. With ';' as the
// delimiter, "x\r\ny;z;" gives "x\ny", because CR LF still becomes LF inside a line.
const LinesCase kLineCases[] = {
    {"LF", "a\nb\n", '\n', {"a", "b", ""}},
    {"CR LF", "a\r\nb\r\n", '\n', {"a", "b", ""}},
    {"no final line feed", "a\nlast", '\n', {"a", "last"}},
    {"empty lines", "\n\r\n\n", '\n', {"", "", "", ""}},
    {"lone CR stays", "a\rb\r\r\nc\r", '\n', {"a\rb\r", "c\r"}},
    {"NUL and high bytes", std::string("\0\xFF\x80=\n", 5), '\n', {std::string("\0\xFF\x80=", 4), ""}},
    {"other delimiter", "x\r\ny;z;", ';', {"x\ny", "z", ""}},
    {"empty file", "", '\n', {""}},
};

TEST(FileGetline, ReadsLinesInTextMode) {
    for (const LinesCase& c : kLineCases) {
        TempDataDir dir;
        dir.write("t.txt", c.bytes);
        File f;
        ASSERT_TRUE(f.Open("t.txt")) << c.name;
        EXPECT_EQ(Lines(f, c.delimiter), c.lines) << c.name;
    }
}

// Good goes false as soon as the end is met. The fail state is set only by a read that extracts
// nothing, and that read leaves the line empty.
TEST(FileGetline, StreamFailsOnlyWhenNothingWasRead) {
    TempDataDir dir;
    dir.write("t.txt", "a\nb");
    File f;
    ASSERT_TRUE(f.Open("t.txt"));
    std::string line;
    f.Getline(line, '\n');
    EXPECT_TRUE(f.Good());
    f.Getline(line, '\n');
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(f.Good());
    EXPECT_FALSE(f.stream.fail());  // the end was met, but "b" was read
    f.Getline(line, '\n');
    EXPECT_EQ(line, "");
    EXPECT_TRUE(f.stream.fail());
}

TEST(FileGetline, LineLongerThanAnyBufferIsReadWhole) {
    TempDataDir dir;
    const std::string longLine(100000, 'x');
    dir.write("t.txt", longLine + "\r\nnext");
    File f;
    ASSERT_TRUE(f.Open("t.txt"));
    EXPECT_EQ(Lines(f, '\n'), (std::vector<std::string>{longLine, "next"}));
}

// With n the buffer holds at most n-1 characters plus the terminating NUL. "abcdef" at n=4 gives
// "abc", and the next call goes on with "def", so a full buffer does not stop later reads.
TEST(FileGetline, BufferFormStopsAfterNMinusOneCharacters) {
    TempDataDir dir;
    dir.write("t.txt", "abcdef\nab\r\ncd");
    File f;
    ASSERT_TRUE(f.Open("t.txt"));
    char buffer[8];
    f.Getline(buffer, 4, '\n');
    EXPECT_STREQ(buffer, "abc");
    f.Getline(buffer, 8, '\n');
    EXPECT_STREQ(buffer, "def");
    f.Getline(buffer, 8, '\n');
    EXPECT_STREQ(buffer, "ab");
    f.Getline(buffer, 3, '\n');  // exactly full: the delimiter is still taken
    EXPECT_STREQ(buffer, "cd");
    EXPECT_FALSE(f.Good());
    f.Getline(buffer, 8, '\n');
    EXPECT_STREQ(buffer, "");
}

// Everything the buffer form gives, call by call, until the stream ends.
std::vector<std::string> BufferLines(const std::string& bytes, int n) {
    // Each call writes into a fresh data directory, so the calls made for different buffer sizes
    // never share a file.
    TempDataDir dir;
    dir.write("t.txt", bytes);
    File f;
    std::vector<std::string> out;
    // If the file cannot be opened, the result is an empty list.
    if (!f.Open("t.txt")) return out;
    std::vector<char> buffer(n);
    while (f.Good()) {
        f.Getline(buffer.data(), n, '\n');
        // The buffer is taken as a C string, so each entry ends at the first NUL.
        out.push_back(buffer.data());
    }
    return out;
}

// Turns each LF into CR LF, so "a\nb" becomes "a\r\nb".
std::string WithCrLf(const std::string& lf) {
    std::string out;
    for (char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// For every buffer size from 2 to 9, the CR LF text must split into the same pieces as the LF
// text. CR LF handling must therefore not depend on where a buffer fills.
TEST(FileGetline, BufferFormReadsCrLfAsLfAtEveryBufferSize) {
    const std::string text = "abc\nde\n\nfghij\nk\n";
    for (int n = 2; n <= 9; n++) {
        EXPECT_EQ(BufferLines(WithCrLf(text), n), BufferLines(text, n)) << "buffer of " << n;
    }
    EXPECT_EQ(BufferLines("abc\r\nde", 4), (std::vector<std::string>{"abc", "de"}));
}

// At n=4, "abc" fills the buffer. The CR is then read at the start of the next call, where 'd'
// follows it and not LF, so it stays as text.
TEST(FileGetline, AFullBufferLeavesALoneCrInTheText) {
    EXPECT_EQ(BufferLines("abc\rde\nf", 4), (std::vector<std::string>{"abc", "\rde", "f"}));
    // The CR last in the stream's buffer, and the byte after it read into a new one.
    const std::string line(8187, 'x');
    TempDataDir dir;
    dir.write("t.txt", line + "\nabc\ryz");
    File f;
    ASSERT_TRUE(f.Open("t.txt"));
    std::string first;
    f.Getline(first, '\n');
    char buffer[8];
    f.Getline(buffer, 4, '\n');
    EXPECT_STREQ(buffer, "abc");
    f.Getline(buffer, 8, '\n');
    EXPECT_STREQ(buffer, "\ryz");
}

// CR LF comes back as one '\n', and the lone CR before 0xFF is kept. Bytes come as non-negative
// values, 0xFF as 255, so -1 means only the end.
TEST(FileGetChar, DeliversEveryByteButTheCrOfCrLf) {
    TempDataDir dir;
    dir.write("t.txt", std::string("a\r\n\0\r\xFF", 6));
    File f;
    ASSERT_TRUE(f.Open("t.txt"));
    std::vector<int> chars;
    for (int c = f.GetChar(); c != -1; c = f.GetChar()) chars.push_back(c);
    EXPECT_EQ(chars, (std::vector<int>{'a', '\n', 0, '\r', 0xFF}));
    EXPECT_FALSE(f.Good());
    EXPECT_EQ(f.GetChar(), -1);
}

struct IntCase {
    const char* bytes;
    std::vector<int> values;  // what successive reads give
    bool goodAfter;
};

// Spaces, tabs and CR LF all separate numbers. "  42\n" stays Good because the newline is left
// unread, while "7" reaches the end. "- 5", "12ab" after its 12, and the value that overflows int
// all fail and give 0.
const IntCase kInts[] = {
    {"12 -7\r\n+3\t0", {12, -7, 3, 0}, false},
    {"  42\n", {42}, true},
    {"1 x 5", {1, 0, 0}, false},  // a failed read fails every later one
    {"", {0}, false},
    {"7", {7, 0}, false},
    {"- 5", {0, 0}, false},
    {"12ab", {12, 0}, false},
    {"99999999999", {0, 0}, false},
};

TEST(FileGetInt, ReadsDecimalIntegersAndZeroOnceItFails) {
    for (const IntCase& c : kInts) {
        TempDataDir dir;
        dir.write("t.txt", c.bytes);
        File f;
        ASSERT_TRUE(f.Open("t.txt")) << c.bytes;
        std::vector<int> values;
        for (size_t i = 0; i < c.values.size(); ++i) values.push_back(f.GetInt());
        EXPECT_EQ(values, c.values) << c.bytes;
        EXPECT_EQ(f.Good(), c.goodAfter) << c.bytes;
    }
}

// Writes 1024 values from 0 to 3069, with " \t" after most of them and "\r\n" after every fourth.
// Reading one more after the last gives 0.
TEST(FileGetInt, ReadsAGlyphTableOfAllByteValues) {
    TempDataDir dir;
    std::string table;
    for (int i = 0; i < 1024; ++i) table += std::to_string(i * 3) + (i % 4 == 3 ? "\r\n" : " \t");
    dir.write("font.cfg", table);
    File f;
    ASSERT_TRUE(f.Open("font.cfg"));
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(f.GetInt(), i * 3) << i;
    EXPECT_EQ(f.GetInt(), 0);
}

// A position past the end lands on the end: 0xFFFFFFFF moves to 6, the size of "abcdef", where
// GetChar gives -1.
TEST(FileSeek, MovesToTheStartTheEndOrAnAbsolutePosition) {
    TempDataDir dir;
    dir.write("t.txt", "abcdef");
    File f;
    ASSERT_TRUE(f.Open("t.txt"));
    f.Seek(3);
    EXPECT_EQ(f.Tell(), 3u);
    EXPECT_EQ(f.GetChar(), 'd');
    f.Seek(0);
    EXPECT_EQ(f.GetChar(), 'a');
    f.Seek(0xFFFFFFFFu);
    EXPECT_EQ(f.Tell(), 6u);
    EXPECT_EQ(f.GetChar(), -1);
}
