// tests/scene/text_test.cpp
// The fixture font: tests/fixtures/font/cells.cfg on a 64x32 image whose
// left half (x < 32) is opaque white and right half transparent. Cells
// (x y w h): every byte 0 0 10 16, except
//   byte 0: 0 0 8 20 (word-wrap advance and realH)
//   byte 10: 0 0 4 30 (line-feed advance)
//   byte 13: 0 0 6 16 (its width must read back as 0)
//   ' ': 40 0 6 16 and '\t': 40 0 12 16 (transparent)
//   'W': 0 0 20 40 (tall: character-wrap advance), 'i': 0 0 5 16 (odd width)
//   byte 200: 12 4 14 18 (a high byte with a cell of its own)
#include "scene/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "support/FakeClock.h"
#include "support/GlTest.h"
#include "support/LogCount.h"
#include "support/TempDataDir.h"

namespace {

// Tests the Text class: how it lays letters out as quads with wrapping and measuring, colour
// codes, the letter-by-letter reveal driven by a fake clock, drawing with a shadow, and loading
// the font image and its cell table. The TextTest fixture writes a cell table and a generated
// 64x32 image into a temporary data directory and loads them with Text::SetFont before each test,
// then releases them with Text::GlobalQuit afterwards. The cell table (Text::fontRects) and the
// font are static, so a test that loads another table only affects the tests after it through
// SetUp's reload. Most checks loop over tables of cases and tag each failure with the case's name
// or text.
const int IMAGE_W = 64;
const int IMAGE_H = 32;

std::string FixtureCells() {
    // Binary mode keeps the table's bytes and line ends exactly as stored; a file that cannot be
    // opened yields an empty string.
    std::ifstream in(MERVALA_FIXTURES "/font/cells.cfg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Rows are written top to bottom with four bytes per pixel, all white, so only alpha differs:
// cells that start at x 0 are opaque and the blank and tab cells at x 40 draw nothing.
void WriteFixtureImage(const std::string& path) {
    std::vector<unsigned char> rgba;
    for (int y = 0; y < IMAGE_H; y++) {
        for (int x = 0; x < IMAGE_W; x++) {
            unsigned char v = x < 32 ? 255 : 0;
            rgba.insert(rgba.end(), {255, 255, 255, v});
        }
    }
    WriteTga(path, IMAGE_W, IMAGE_H, rgba);
}

// Used together with RectText so that a failing cell check prints the cell that was actually read.
bool SameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

std::string RectText(const Rect& r) {
    std::ostringstream out;
    out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
    return out.str();
}

// The pen position (top-left corner) of letter k.
struct Pen {
    int x, y;
};

// Each letter owns eight floats in vertices, four corners of (x, y), and the first pair is the
// top-left corner, so 8k and 8k+1 give letter k's pen, truncated to int.
std::vector<Pen> Pens(const Text& t) {
    std::vector<Pen> pens;
    for (unsigned k = 0; k < t.letterCount; k++)
        pens.push_back({(int)t.vertices[8 * k], (int)t.vertices[8 * k + 1]});
    return pens;
}

std::string PensText(const std::vector<Pen>& pens) {
    std::ostringstream out;
    for (const Pen& p : pens) out << "(" << p.x << "," << p.y << ")";
    return out.str();
}

struct Colour {
    int r, g, b, a;
};

// Each letter owns sixteen colour bytes, RGBA for each of its four corners in the order top-left,
// bottom-left, top-right, bottom-right; the unsigned char cast makes values above 127 read as
// positive where char is signed.
Colour LetterColour(const Text& t, unsigned k, int corner) {
    const char* c = &t.colors[16 * k + 4 * corner];
    return {(unsigned char)c[0], (unsigned char)c[1], (unsigned char)c[2], (unsigned char)c[3]};
}

// A temporary data directory holding the fixture font, loaded as the font.
class TextTest : public GlTest {
protected:
    TempDataDir dir;
    // The table and image must exist in the data directory before SetFont reads them; the captured
    // output is collected before the ASSERT so a failed load does not leave stdout captured.
    void SetUp() override {
        GlTest::SetUp();
        dir.write("font.cfg", FixtureCells());
        WriteFixtureImage(dir.root + "/data/font.tga");
        testing::internal::CaptureStdout();
        bool loaded = Text::SetFont("font.tga", "font.cfg");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
    }
    // Releases the font that SetUp loaded, capturing its log lines.
    void TearDown() override {
        testing::internal::CaptureStdout();
        Text::GlobalQuit();
        testing::internal::GetCapturedStdout();
    }

    // The width and scale must be set before SetText because the layout happens inside SetText
    // when its second argument is false; the result is returned by value, which relies on copies
    // keeping their layout.
    Text LaidOut(const std::string& str, int w, float scale = 1.0f) {
        Text t;
        t.w = w;
        t.scale = scale;
        t.SetText(str, false);
        return t;
    }
};

// ---- layout ----

struct LayoutCase {
    const char* name;
    std::string text;
    int w;
    // Applied to every cell size and pen advance; the empty-text cases show that realH scales too.
    float scale;
    // The expected top-left corner of each letter, in order.
    std::vector<Pen> pens;
    // The expected measured size: realW is the widest line, realH is the last line's y plus byte
    // 0's height times the scale.
    int realW, realH;
};

// Worked example, "abc def" at width 50: a, b and c sit at 0, 10 and 20, the 6-wide blank ends at
// 36, and "def" measures 30, so 36 + 30 = 66 > 50 moves it down by byte 0's height, 20; realW is
// 36 and realH 20 + 20 = 40. In "abc" at width 20 the pen reaches 20 after b, so c goes down by
// b's height, 16, and realH is 16 + 20 = 36.
const LayoutCase kLayouts[] = {
    {"one line", "abc", 800, 1, {{0, 0}, {10, 0}, {20, 0}}, 30, 20},
    {"line feed advances by byte 10's height",
     "ab\ncd",
     800,
     1,
     {{0, 0}, {10, 0}, {0, 30}, {10, 30}},
     20,
     50},
    {"CR LF is one line end", "ab\r\ncd", 800, 1, {{0, 0}, {10, 0}, {0, 30}, {10, 30}}, 20, 50},
    {"lone CR overprints the line", "abc\rd", 800, 1, {{0, 0}, {10, 0}, {20, 0}, {0, 0}}, 30, 20},
    {"CR at the very end", "ab\r", 800, 1, {{0, 0}, {10, 0}}, 20, 20},
    {"word wrap advances by byte 0's height",
     "abc def",
     50,
     1,
     {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, 20}, {10, 20}, {20, 20}},
     36,
     40},
    {"word that fits stays",
     "a bc defgh",
     50,
     1,
     {{0, 0}, {10, 0}, {16, 0}, {26, 0}, {36, 0}, {0, 20}, {10, 20}, {20, 20}, {30, 20}, {40, 20}},
     50,
     56},
    {"tab starts a word",
     "a\tbcdef",
     50,
     1,
     {{0, 0}, {10, 0}, {0, 20}, {10, 20}, {20, 20}, {30, 20}, {40, 20}},
     50,
     56},
    {"pen exactly at the width breaks after the letter", "abc", 20, 1, {{0, 0}, {10, 0}, {0, 16}}, 20, 36},
    {"character wrap advances by the placed letter's height",
     "aWb",
     30,
     1,
     {{0, 0}, {10, 0}, {0, 40}},
     30,
     60},
    {"first word longer than the box breaks, never moves",
     "abcdefg",
     35,
     1,
     {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, 16}, {10, 16}, {20, 16}},
     40,
     36},
    {"later word longer than the box moves, then breaks",
     "a bcdef",
     35,
     1,
     {{0, 0}, {10, 0}, {0, 20}, {10, 20}, {20, 20}, {30, 20}, {0, 36}},
     40,
     56},
    {"a word after a line feed keeps the blank before it",
     "a \nbcdef",
     35,
     1,
     {{0, 0}, {10, 0}, {0, 50}, {10, 50}, {20, 50}, {30, 50}, {0, 66}},
     40,
     86},
    {"a word after a line feed alone is not measured",
     "ab\ncdefg",
     35,
     1,
     {{0, 0}, {10, 0}, {0, 30}, {10, 30}, {20, 30}, {30, 30}, {0, 46}},
     40,
     66},
    {"colour code adds nothing to a measured word",
     "a b\002900cd",
     47,
     1,
     {{0, 0}, {10, 0}, {16, 0}, {26, 0}, {36, 0}},
     46,
     20},
    {"measure skips three bytes after byte 2 whatever they are",
     "a b\0029cd",
     40,
     1,
     {{0, 0}, {10, 0}, {16, 0}, {26, 0}, {36, 0}, {0, 16}},
     46,
     36},
    {"width 0 never wraps",
     "abcd efgh",
     0,
     1,
     {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {46, 0}, {56, 0}, {66, 0}, {76, 0}},
     86,
     20},
    {"negative width never wraps", "ab cd", -5, 1, {{0, 0}, {10, 0}, {20, 0}, {26, 0}, {36, 0}}, 46, 20},
    {"width 0 still breaks at a line feed", "ab\ncd", 0, 1, {{0, 0}, {10, 0}, {0, 30}, {10, 30}}, 20, 50},
    {"scaled pen advances are truncated", "iii", 800, 0.5f, {{0, 0}, {2, 0}, {4, 0}}, 6, 10},
    {"scaled character wrap", "iiii", 5, 0.5f, {{0, 0}, {2, 0}, {4, 0}, {0, 8}}, 6, 18},
    {"high byte uses its own cell", "a\310b", 800, 1, {{0, 0}, {10, 0}, {24, 0}}, 34, 20},
    {"empty text", "", 800, 1, {}, 0, 20},
    {"empty text scaled", "", 800, 0.5f, {}, 0, 10},
};

// EXPECT rather than ASSERT lets every case report; pens are compared as text so a mismatch prints
// the whole list of corners.
TEST_F(TextTest, LaysLettersOutWrapsAndMeasures) {
    for (const LayoutCase& c : kLayouts) {
        Text t = LaidOut(c.text, c.w, c.scale);
        std::vector<Pen> pens = Pens(t);
        EXPECT_EQ(PensText(pens), PensText(c.pens)) << c.name;
        EXPECT_EQ(t.letterCount, c.pens.size()) << c.name;
        EXPECT_EQ(t.realW, c.realW) << c.name;
        EXPECT_EQ(t.realH, c.realH) << c.name;
    }
}

TEST_F(TextTest, EveryLetterIsOneQuadOfFourVertices) {
    // Counting: a, blank, b, tab, c, d, e and f make eight letters, because "\002123" is a full
    // code and "\002f" is a bad code followed by f.
    Text t = LaidOut("a b\tc\r\nd\002123e\002f", 800);
    // Blanks and tabs are letters; line ends and colour codes are not, but
    // the letter after a bad code is.
    EXPECT_EQ(t.letterCount, 8u);
    // Each letter takes eight vertex floats, eight texture floats and sixteen colour bytes, so all
    // three arrays scale with letterCount.
    EXPECT_EQ(t.vertices.size(), 8u * 8);
    EXPECT_EQ(t.texCoords.size(), 8u * 8);
    EXPECT_EQ(t.colors.size(), 16u * 8);
}

TEST_F(TextTest, QuadCornersTextureAndColourComeFromTheCell) {
    Text t;
    t.SetColor(10, 20, 30, 200);
    // Opacity is stored separately from the colour's own alpha, and the two are combined when the
    // quads are coloured.
    t.alpha = 128;
    t.scale = 1;
    t.SetText("a\310", false);
    ASSERT_EQ(t.letterCount, 2u);
    // Corners in the order top-left, bottom-left, top-right, bottom-right.
    const std::vector<float> vertices = {0, 0, 0, 16, 10, 0, 10, 16, 10, 0, 10, 18, 24, 0, 24, 18};
    // Texture coordinates are the cell divided by the 64x32 image: byte 'a' spans u 0 to 10/64 and
    // v 0 to 16/32; byte 200's cell (12, 4, 14, 18) spans u 12/64 to 26/64 and v 4/32 to 22/32.
    // Its quad starts at x 10, where 'a' ends, and is 18 high.
    const std::vector<float> uvs = {0,         0,        0,         0.5f,     10 / 64.f, 0,
                                    10 / 64.f, 0.5f,     12 / 64.f, 4 / 32.f, 12 / 64.f, 22 / 32.f,
                                    26 / 64.f, 4 / 32.f, 26 / 64.f, 22 / 32.f};
    EXPECT_EQ(t.vertices, vertices);
    for (size_t i = 0; i < uvs.size(); i++) EXPECT_FLOAT_EQ(t.texCoords[i], uvs[i]) << i;
    // 200 * 128 / 255 = 100.4, truncated.
    for (unsigned k = 0; k < 2; k++) {
        for (int corner = 0; corner < 4; corner++) {
            Colour c = LetterColour(t, k, corner);
            EXPECT_EQ(c.r, 10);
            EXPECT_EQ(c.g, 20);
            EXPECT_EQ(c.b, 30);
            EXPECT_EQ(c.a, 100);
        }
    }
}

TEST_F(TextTest, ScaledCornersAreNotRounded) {
    Text t = LaidOut("ii", 800, 0.5f);
    // 'i' is 5 wide, so at scale 0.5 the pen advance truncates to 2 while the quad is 2.5 wide:
    // the second letter spans 2 to 4.5 and overlaps the first by half a unit.
    const std::vector<float> vertices = {0, 0, 0, 8, 2.5f, 0, 2.5f, 8, 2, 0, 2, 8, 4.5f, 0, 4.5f, 8};
    EXPECT_EQ(t.vertices, vertices);
}

TEST_F(TextTest, ColourCodeDigitsGiveNinthsOf255) {
    // Digit d maps to d * 255 / 9, truncated; for example 1 gives 28.3, read as 28, and 3 gives
    // exactly 85.
    const int expected[10] = {0, 28, 56, 85, 113, 141, 170, 198, 226, 255};
    for (int d = 0; d <= 9; d++) {
        // The three digits after byte 2 are red, green and blue, so green runs opposite to red and
        // blue; 'a' is the only letter.
        std::string code = {'\002', (char)('0' + d), (char)('0' + 9 - d), (char)('0' + d), 'a'};
        Text t = LaidOut(code, 800);
        ASSERT_EQ(t.letterCount, 1u) << d;
        Colour c = LetterColour(t, 0, 0);
        EXPECT_EQ(c.r, expected[d]) << d;
        EXPECT_EQ(c.g, expected[9 - d]) << d;
        EXPECT_EQ(c.b, expected[d]) << d;
        EXPECT_EQ(c.a, 255) << d;
    }
}

struct CodeCase {
    std::string text;
    std::vector<bool> coded;  // per letter: the code's green (true) or the start colour
};

// A bad code consumes only its byte 2 and restores the start colour, so "\0029xab" gives four
// plain letters 9, x, a, b. A code cut off at the end of the text yields no letter and colours
// nothing. In "\002\002090a" the first byte 2 is bad because another byte 2 follows it, and the
// second one starts a valid code.
const CodeCase kCodes[] = {
    {"\002090ab", {true, true}},
    {"\0029xab", {false, false, false, false}},
    {"a\002", {false}},
    {"a\0029", {false, false}},
    {"a\00209", {false, false, false}},
    {"\002090a\002b", {true, false}},
    {"\002090a\002x90b", {true, false, false, false, false}},
    {"\002090a\002090", {true}},
    {"\002090\002090a", {true}},
    {"\002\002090a", {true}},
};

TEST_F(TextTest, ColourCodeColoursFollowingLettersAndBadCodeRestores) {
    for (const CodeCase& c : kCodes) {
        Text t;
        t.scale = 1;
        t.SetColor(1, 2, 3, 100);
        // 100 * 204 / 255 is exactly 80, the alpha expected below for uncoded letters.
        t.alpha = 204;
        t.SetText(c.text, false);
        ASSERT_EQ(t.letterCount, c.coded.size()) << c.text;
        for (unsigned k = 0; k < t.letterCount; k++) {
            // Only the bottom-right corner is read, which is the last of the letter's four
            // corners.
            Colour col = LetterColour(t, k, 3);
            if (c.coded[k]) {
                // The code's alpha is 255 under the opacity: 255 * 204 / 255.
                EXPECT_EQ(col.r, 0) << c.text << " letter " << k;
                EXPECT_EQ(col.g, 255) << c.text << " letter " << k;
                EXPECT_EQ(col.b, 0) << c.text << " letter " << k;
                EXPECT_EQ(col.a, 204) << c.text << " letter " << k;
            } else {
                // The start colour: own colour, alpha 100 * 204 / 255.
                EXPECT_EQ(col.r, 1) << c.text << " letter " << k;
                EXPECT_EQ(col.g, 2) << c.text << " letter " << k;
                EXPECT_EQ(col.b, 3) << c.text << " letter " << k;
                EXPECT_EQ(col.a, 80) << c.text << " letter " << k;
            }
        }
    }
}

// The default colour is black, so red stays 0 until SetText lays the text out again with the new
// colour.
TEST_F(TextTest, ColourTakesEffectAtTheNextLayout) {
    Text t = LaidOut("a", 800);
    t.SetColor(9, 9, 9, 255);
    EXPECT_EQ(LetterColour(t, 0, 0).r, 0);
    t.SetText("a", false);
    EXPECT_EQ(LetterColour(t, 0, 0).r, 9);
}

// AddText with an empty string lays the text out again: at scale 0.5 letters advance 5 and the
// blank 3, "ab " ends at 13, and "cd" measures 10, ending at 23 < 30, so it stays on the first
// line and realW becomes 23.
TEST_F(TextTest, BoxAndScaleTakeEffectAtTheNextLayout) {
    Text t = LaidOut("ab cd", 800);
    t.w = 30;
    t.scale = 0.5f;
    EXPECT_EQ(t.realW, 46);
    t.AddText("", false);
    EXPECT_EQ(PensText(Pens(t)), PensText({{0, 0}, {5, 0}, {10, 0}, {13, 0}, {18, 0}}));
    EXPECT_EQ(t.realW, 23);
}

TEST_F(TextTest, AnyBytesStayInsideTheTableAndTheArrays) {
    // Every byte value, colour codes cut off at every length, and a text far
    // longer than the room reserved at construction.
    std::string all;
    for (int c = 0; c < 256; c++) all += (char)c;
    // Byte 2 followed by zero, one, two and three digits, plus a lone byte 2 at the end.
    std::string cut = "\002\0021\00212\002123\002";
    std::string longText;
    // 37 and 256 share no factor, so the sequence steps through every byte value before repeating,
    // about nineteen times over 5000 bytes.
    for (int i = 0; i < 5000; i++) longText += (char)(i * 37 % 256);
    // A text made only of byte 2 has no letters at all, since each one is a bad code followed by
    // another byte 2.
    for (const std::string& s : {all, cut, longText, all + cut, std::string(3000, '\002')}) {
        for (int w : {0, 1, 7, 800}) {
            Text t = LaidOut(s, w, 0.5f);
            EXPECT_EQ(t.vertices.size(), 8u * t.letterCount);
            EXPECT_EQ(t.texCoords.size(), 8u * t.letterCount);
            EXPECT_EQ(t.colors.size(), 16u * t.letterCount);
            // SetReady followed by Show draws every letter, so drawing covers the whole arrays as
            // well as layout.
            t.SetReady();
            t.Show();
        }
    }
}

TEST_F(TextTest, EmptyTextKeepsItsOldQuadsAndClockButHasNoLetters) {
    // The clock starts at 500, so LaidOut stamps lastTick with 500; the empty SetText at 600
    // leaves it unchanged.
    FakeClock clock(500);
    Text t = LaidOut("abc", 800);
    clock.advance(100);
    t.SetText("", false);
    EXPECT_EQ(t.letterCount, 0u);
    EXPECT_EQ(t.realW, 0);
    EXPECT_EQ(t.realH, 20);
    EXPECT_EQ(t.lastTick, 500u);
    // 24 floats are the three quads of "abc", kept in the array even though letterCount is now 0.
    EXPECT_EQ(t.vertices.size(), 24u);
    EXPECT_TRUE(t.IsTextReady());
}

TEST_F(TextTest, NoLayoutKeepsThePreviousLayout) {
    Text t = LaidOut("abc", 800);
    // With true the string is stored but not laid out: the old three letters stay while the reveal
    // count still resets to 0.
    t.SetText("de", true);
    EXPECT_EQ(t.GetText(), "de");
    EXPECT_EQ(t.letterCount, 3u);
    EXPECT_EQ(t.shown, 0u);
}

TEST_F(TextTest, ConstructSetsTheBoxAndLaysTheTextOut) {
    Text t;
    t.scale = 1;
    // Box 5, 6, 25, 40.
    EXPECT_TRUE(t.Construct(5, 6, 25, 40, "abc"));
    int x, y, w, h;
    t.getBounds(x, y, w, h);
    EXPECT_TRUE(SameRect(Rect{x, y, w, h}, Rect{5, 6, 25, 40}));
    // c reaches 30 >= 25 and breaks the line after it.
    t.GetRealSize(w, h);
    // realW 30 is wider than the box's 25, and realH is c's new line at y 16 plus byte 0's height,
    // 20.
    EXPECT_TRUE(SameRect(Rect{0, 0, w, h}, Rect{0, 0, 30, 36}));
    t.GetRealBounds(x, y, w, h);
    // The real bounds are the measured size placed at the box's origin.
    EXPECT_TRUE(SameRect(Rect{x, y, w, h}, Rect{5, 6, 30, 36}));
    EXPECT_TRUE(SameRect(t.GetRealBounds(), Rect{5, 6, 30, 36})) << RectText(t.GetRealBounds());
}

TEST_F(TextTest, CopiesKeepTheLayoutAndTheReveal) {
    std::vector<Text> rows;
    Text row = LaidOut("ab", 800);
    row.SetColor(255, 255, 255, 255);
    row.SetReady();
    // push_back copies row into the vector twice; both copies are then drawn.
    rows.push_back(row);
    rows.push_back(row);
    rows[1].x = 40;
    for (Text& t : rows) t.Show();
    EXPECT_EQ(rows[0].shown, 2u);
    // Moving a copy's x leaves its vertices unchanged, so the box position is applied when
    // drawing, not stored in the quads.
    EXPECT_EQ(rows[1].vertices, row.vertices);
    // b spans x 10..19 in the first row and 50..59 in the second, which is moved right by 40.
    EXPECT_EQ(LogicalPixel(15, 8), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(LogicalPixel(55, 8), (Rgba{255, 255, 255, 255}));
}

TEST(TextDefaults, ConstructorGivesTheDocumentedValues) {
    // A plain TEST with no fixture, so no font is loaded; only the fields the constructor sets are
    // read.
    Text t;
    EXPECT_TRUE(SameRect(Rect{t.x, t.y, t.w, t.h}, Rect{0, 0, 800, 480}));
    EXPECT_EQ(t.scale, 0.5f);
    EXPECT_EQ(t.alpha, 255.0f);
    EXPECT_EQ(t.speed, 10u);
    EXPECT_EQ(t.shown, 0u);
    EXPECT_EQ(t.letterCount, 0u);
    EXPECT_FALSE(t.shadow);
    unsigned char r, g, b, a;
    t.GetColor(r, g, b, a);
    EXPECT_EQ(r + g + b, 0);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(t.shadowColor[3], 255);
    // The arrays have room reserved for at least 1024 entries before any text is laid out.
    EXPECT_GE(t.vertices.capacity(), 1024u);
    EXPECT_GE(t.texCoords.capacity(), 1024u);
    EXPECT_GE(t.colors.capacity(), 1024u);
    EXPECT_TRUE(SameRect(Rect(), Rect{0, 0, 0, 0}));
}

// ---- reveal ----

TEST_F(TextTest, RevealsAtMostOneLetterPerShowAfterSpeedMilliseconds) {
    // FakeClock(1000) starts the clock at 1000, which LaidOut records as lastTick.
    FakeClock clock(1000);
    Text t = LaidOut("ab", 800);
    EXPECT_EQ(t.lastTick, 1000u);
    struct Step {
        unsigned at;
        unsigned shown;
    };
    // Frames of about 16 ms: the first letter 10 ms after SetText at the
    // earliest, the second one frame later, never two in one frame.
    const Step steps[] = {{1009, 0}, {1010, 1}, {1010, 1}, {1019, 1}, {1026, 2}, {5000, 2}};
    for (const Step& s : steps) {
        FakeClock::now = s.at;
        t.Show();
        EXPECT_EQ(t.shown, s.shown) << "at " << s.at;
    }
    EXPECT_EQ(t.lastTick, 1026u);
    EXPECT_TRUE(t.IsTextReady());
}

TEST_F(TextTest, ALongPauseStillRevealsOneLetter) {
    FakeClock clock(0);
    Text t = LaidOut("abcdef", 800);
    // After 100 s, far more than six steps of 10 ms, still only one letter is revealed per Show.
    clock.advance(100000);
    t.Show();
    EXPECT_EQ(t.shown, 1u);
    EXPECT_FALSE(t.IsTextReady());
}

TEST_F(TextTest, SpeedTakesEffectAtTheNextStep) {
    FakeClock clock(0);
    Text t = LaidOut("abc", 800);
    // The new speed applies to the wait already running from the layout at 0.
    t.SetSpeed(100);
    clock.advance(99);
    t.Show();
    EXPECT_EQ(t.shown, 0u);
    clock.advance(1);
    t.Show();
    EXPECT_EQ(t.shown, 1u);
    // With speed 0 the next Show reveals a letter without any time passing.
    t.SetSpeed(0);
    t.Show();
    EXPECT_EQ(t.shown, 2u);
}

TEST_F(TextTest, AddTextKeepsTheRevealedLettersAndRestartsTheClock) {
    FakeClock clock(0);
    Text t = LaidOut("abc", 800);
    for (int frame = 0; frame < 2; frame++) {
        // Two frames of 10 ms reveal a and b, leaving the clock at 20.
        clock.advance(10);
        t.Show();
    }
    ASSERT_EQ(t.shown, 2u);
    clock.advance(5);
    // AddText at 25 lays out the joined text and restarts the wait from 25, so the third letter
    // needs until 35.
    t.AddText("de", false);
    EXPECT_EQ(t.GetText(), "abcde");
    EXPECT_EQ(t.letterCount, 5u);
    EXPECT_EQ(t.shown, 2u);
    EXPECT_EQ(t.lastTick, 25u);
    clock.advance(9);
    t.Show();
    EXPECT_EQ(t.shown, 2u);
    clock.advance(1);
    t.Show();
    EXPECT_EQ(t.shown, 3u);
}

TEST_F(TextTest, SetTextStartsTheRevealAgain) {
    FakeClock clock(0);
    Text t = LaidOut("abc", 800);
    t.SetReady();
    // The new text starts hidden again even though the old one had been fully shown.
    t.SetText("xy", false);
    EXPECT_EQ(t.shown, 0u);
    EXPECT_FALSE(t.IsTextReady());
}

TEST_F(TextTest, SetReadyRevealsAllAndLaysOutOnlyWhenSomethingWasHidden) {
    Text t = LaidOut("abc", 800);
    t.SetColor(50, 0, 0, 255);
    // Letters were still hidden, so SetReady lays the text out and the colour set just before
    // reaches the quads.
    t.SetReady();
    EXPECT_EQ(t.shown, 3u);
    EXPECT_TRUE(t.IsTextReady());
    EXPECT_EQ(LetterColour(t, 2, 0).r, 50);
    // Already complete: no layout, so the new colour does not reach the quads.
    t.SetColor(90, 0, 0, 255);
    t.SetReady();
    EXPECT_EQ(LetterColour(t, 2, 0).r, 50);
}

struct AlphaCase {
    float to;
    float stored;    // alpha afterwards
    int glyphAlpha;  // the letters' alpha afterwards
};

TEST_F(TextTest, SetAlphaIgnoresChangesBelowOne) {
    const AlphaCase cases[] = {
        {254.5f, 255, 255}, {255.9f, 255, 255}, {254, 254, 254}, {100.7f, 100.7f, 100}, {0, 0, 0},
    };
    for (const AlphaCase& c : cases) {
        Text t = LaidOut("a", 800);
        t.SetAlpha(c.to);
        EXPECT_EQ(t.alpha, c.stored) << c.to;
        // Unlike SetColor, an accepted SetAlpha reaches the quads at once.
        EXPECT_EQ(LetterColour(t, 0, 0).a, c.glyphAlpha) << c.to;
    }
}

TEST_F(TextTest, EmptyTextNeitherRevealsNorDraws) {
    FakeClock clock(0);
    Text t;
    t.SetText("", false);
    clock.advance(100);
    // No letters means nothing to reveal or draw, so the frame keeps its black clear colour.
    t.Show();
    EXPECT_EQ(t.shown, 0u);
    EXPECT_TRUE(t.IsTextReady());
    EXPECT_EQ(LogicalPixel(2, 2), (Rgba{0, 0, 0, 255}));
}

// ---- drawing ----

TEST_F(TextTest, DrawsRevealedLettersInTheirColoursWithTheShadowBelowRight) {
    Text t;
    t.scale = 1;
    t.x = 100;
    t.y = 50;
    t.SetColor(255, 0, 0, 255);
    t.SetShadowColor(0, 0, 255, 255);
    t.EnableShadow(true);
    // The code turns b green; a keeps the start colour, red.
    t.SetText("a\002090b", false);
    t.SetReady();
    t.Show();
    // Letters: a on x 100..109, b on 110..119, y 50..65; the shadow one
    // unit right and two down.
    EXPECT_EQ(LogicalPixel(105, 58), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(LogicalPixel(115, 58), (Rgba{0, 255, 0, 255}));
    // b's shadow spans x 111..120, so x 120 is shadow only; below a, y 66..67 is shadow only.
    EXPECT_EQ(LogicalPixel(120, 58), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(LogicalPixel(105, 67), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(LogicalPixel(101, 51), (Rgba{255, 0, 0, 255}));
    // The shadow begins at x 101, so (100, 67) is clear; (121, 58) and (105, 68) lie just beyond
    // the shadow's right and bottom edges.
    EXPECT_EQ(LogicalPixel(100, 67), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(LogicalPixel(121, 58), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(LogicalPixel(105, 68), (Rgba{0, 0, 0, 255}));
    unsigned char r, g, b, a;
    engine.GetBlitColor(r, g, b, a);
    // The drawing colour is left white after Show.
    EXPECT_EQ(r + g + b + a, 4 * 255);
}

TEST_F(TextTest, ShadowFadesWithTheText) {
    Text t;
    t.scale = 1;
    t.SetShadowColor(0, 0, 255, 255);
    t.EnableShadow(true);
    // Set directly before SetText so the layout sees it.
    t.alpha = 102;
    t.SetText("a", false);
    t.SetReady();
    t.Show();
    // Shadow only (x 10, below the letter): 255 * 102 / 255 = 102 of blue.
    Rgba shadowOnly = LogicalPixel(10, 10);
    EXPECT_NEAR(shadowOnly.b, 102, 1);
    EXPECT_EQ(shadowOnly.r + shadowOnly.g, 0);
}

// Below opacity 1 every colour's alpha truncates to 0: nothing is drawn,
// which looks the same as drawing, and the drawing colour is left white as
// after a shadow. At 1 the letter and its shadow are drawn.
TEST_F(TextTest, TextBelowOpacityOneLeavesTheFrameAsItWas) {
    const struct {
        float alpha;
        int expected;
    } cases[] = {{0, 0}, {0.9f, 0}, {1, 1}};
    for (const auto& c : cases) {
        // Calling GlTest::SetUp for each case gives a freshly cleared frame; the drawing colour is
        // first set to something other than white so the test can see Show leave it white.
        GlTest::SetUp();
        engine.SetBlitColor(0, 0, 255, 200);
        Text t;
        t.scale = 1;
        t.SetColor(255, 255, 255, 255);
        t.SetShadowColor(255, 255, 255, 255);
        t.EnableShadow(true);
        t.alpha = c.alpha;
        t.SetText("a", false);
        t.SetReady();
        t.Show();
        // At alpha 1 the white letter over black blends to 1 in each channel, and at alpha 0 or
        // 0.9 nothing changes.
        EXPECT_EQ(LogicalPixel(0, 0), (Rgba{c.expected, c.expected, c.expected, 255}))
            << c.alpha << ", letter";
        // (10, 17) lies in the shadow of 'a' but outside the letter itself.
        EXPECT_EQ(LogicalPixel(10, 17), (Rgba{c.expected, c.expected, c.expected, 255}))
            << c.alpha << ", shadow";
        unsigned char r, g, b, a;
        engine.GetBlitColor(r, g, b, a);
        EXPECT_EQ(r + g + b + a, 4 * 255) << c.alpha;
    }
}

TEST_F(TextTest, DrawsOnlyTheRevealedLetters) {
    FakeClock clock(0);
    Text t;
    t.scale = 1;
    t.SetColor(255, 255, 255, 255);
    t.SetText("ab", false);
    // 10 ms is one step at the default speed, so only a is revealed.
    clock.advance(10);
    t.Show();
    // (5, 8) lies inside a, (15, 8) inside the still hidden b.
    EXPECT_EQ(LogicalPixel(5, 8), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(LogicalPixel(15, 8), (Rgba{0, 0, 0, 255}));
}

struct StrayCase {
    const char* text;
    int w;
    std::vector<Pen> lit;    // points inside letters
    std::vector<Pen> clear;  // points that only a joining triangle could reach
};

TEST_F(TextTest, TrianglesBetweenLettersAreCulled) {
    const StrayCase cases[] = {
        // Line feed: b ends at (120, 50..66), c starts at (100, 80).
        {"ab\ncd", 800, {{105, 58}, {115, 58}, {105, 88}, {115, 88}}, {{115, 68}, {112, 74}, {108, 76}}},
        // Word wrap at width 28: "cd" moves to y 70; the blank (x 120..125)
        // is transparent.
        {"ab cd", 28, {{105, 58}, {105, 78}}, {{124, 60}, {112, 67}, {118, 68}}},
        // Carriage return: the transparent blanks (x 110..127) stay clear
        // while b overprints a.
        {"a   \rb", 800, {{105, 58}}, {{112, 58}, {120, 55}, {126, 63}}},
        // Transparent blanks between letters on one line.
        {"a  b", 800, {{105, 58}, {125, 58}}, {{112, 58}, {118, 52}}},
    };
    for (const StrayCase& c : cases) {
        // Each case starts on a freshly cleared frame so that points lit by an earlier case cannot
        // show up as stray pixels.
        GlTest::SetUp();
        Text t;
        t.scale = 1;
        t.x = 100;
        t.y = 50;
        t.w = c.w;
        t.SetColor(255, 255, 255, 255);
        t.SetText(c.text, false);
        t.SetReady();
        t.Show();
        for (const Pen& p : c.lit) EXPECT_EQ(LogicalPixel(p.x, p.y), (Rgba{255, 255, 255, 255})) << c.text;
        for (const Pen& p : c.clear)
            EXPECT_EQ(LogicalPixel(p.x, p.y), (Rgba{0, 0, 0, 255})) << c.text << " at " << p.x << "," << p.y;
    }
}

// ---- loading the font ----

TEST_F(TextTest, ReadsTheCellsAndForcesByte13ToNoWidth) {
    // fontRects holds one cell per byte value; byte 13's fixture cell is 6 wide but reads back 0,
    // and byte 255 has the plain default cell.
    EXPECT_TRUE(SameRect(Text::fontRects[0], Rect{0, 0, 8, 20}));
    EXPECT_TRUE(SameRect(Text::fontRects[13], Rect{0, 0, 0, 16})) << RectText(Text::fontRects[13]);
    EXPECT_TRUE(SameRect(Text::fontRects[200], Rect{12, 4, 14, 18}));
    EXPECT_TRUE(SameRect(Text::fontRects[255], Rect{0, 0, 10, 16}));
    // The image size that SetUp's load recorded.
    EXPECT_EQ(font.imageWidth, IMAGE_W);
    EXPECT_EQ(font.imageHeight, IMAGE_H);
}

TEST_F(TextTest, ReportsTheImageSize) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Text::SetFont("font.tga", "font.cfg"));
    std::string log = testing::internal::GetCapturedStdout();
    // The font was the only holder, so the image is read again.
    EXPECT_NE(log.find("Wczytano font.tga"), std::string::npos) << log;
    EXPECT_NE(log.find("INFO: Text.SetFont: Wielosc tekstu 64x32\n"), std::string::npos) << log;
}

struct TableCase {
    const char* name;
    std::string table;
    std::vector<std::pair<int, Rect>> cells;  // byte, the cell it must read
};

TEST_F(TextTest, ShortOrBrokenTablesReadZeroFromWhereTheyEnd) {
    std::string hundred, more;
    // Numbers are read four to a cell: byte k takes numbers 4k + 1 to 4k + 4, so byte 24 gets
    // 97..100 and every later byte reads zero.
    for (int i = 1; i <= 100; i++) hundred += std::to_string(i) + "\n";
    // Blanks and a tab after every seventh number: both count as separators; only the first 1024
    // numbers, 256 cells of four, are read.
    for (int i = 1; i <= 1030; i++) more += std::to_string(i) + (i % 7 ? " " : "\t");
    // The fixture's table has already filled every cell, so each case that reads {} also shows
    // that cells past the table's end are cleared, not kept from an earlier load.
    const TableCase cases[] = {
        {"100 numbers",
         hundred,
         {{0, {1, 2, 3, 4}}, {1, {5, 6, 7, 8}}, {24, {97, 98, 99, 100}}, {25, {}}, {255, {}}}},
        {"a word in the middle", "1 2 3 4 5 x 7 8 9", {{0, {1, 2, 3, 4}}, {1, {5, 0, 0, 0}}, {2, {}}}},
        {"signs", "-3 +4 -0 12", {{0, {-3, 4, 0, 12}}}},
        {"empty", "", {{0, {}}, {255, {}}}},
        {"numbers after the 1024th are not read", more, {{0, {1, 2, 3, 4}}, {255, {1021, 1022, 1023, 1024}}}},
    };
    for (const TableCase& c : cases) {
        dir.write("cells.cfg", c.table);
        testing::internal::CaptureStdout();
        bool loaded = Text::SetFont("font.tga", "cells.cfg");
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(loaded) << c.name;
        // Each table is loaded over the previous one, so every case depends only on its own table.
        for (const auto& [byte, cell] : c.cells)
            EXPECT_TRUE(SameRect(Text::fontRects[byte], cell))
                << c.name << " byte " << byte << " " << RectText(Text::fontRects[byte]);
    }
}

// Cells at the ends of the int range, as a damaged table can hold: byte 0
// (the wrap advance) and the line feed INT_MAX high, 'A' far out and INT_MAX
// in size, 'B' at INT_MIN in all four.
std::string FarCells() {
    // Byte 'A' gets values near INT_MAX: a far cell position and an INT_MAX size.
    std::string table;
    for (int c = 0; c < 256; c++) {
        const char* cell = "0 0 10 16";
        if (c == 0 || c == 10) cell = "0 0 0 2147483647";
        if (c == 'A') cell = "2147483637 2147483627 2147483647 2147483647";
        if (c == 'B') cell = "-2147483648 -2147483648 -2147483648 -2147483648";
        table += std::string(cell) + "\n";
    }
    return table;
}

// INT_MAX converts to float as exactly 2^31, so clamped pens compare equal to this value.
const float TWO_31 = 2147483648.0f;
struct FarLayoutCase {
    const char* text;
    int w;
    float scale;
    // Compared as floats straight from the vertex array.
    std::vector<std::pair<float, float>> corners;  // each letter's top-left
    int realW, realH;
};
// Pens and sizes stop at the int range instead of wrapping round.
const FarLayoutCase kFarLayouts[] = {
    {"AAA\nA", 0, 1, {{0, 0}, {TWO_31, 0}, {TWO_31, 0}, {0, TWO_31}}, INT_MAX, INT_MAX},
    {"AAAA", 0, 0.5f, {{0, 0}, {TWO_31 / 2, 0}, {TWO_31, 0}, {TWO_31, 0}}, INT_MAX, 1073741824},
    {"A A", 800, 1, {{0, 0}, {0, TWO_31}, {0, TWO_31}}, INT_MAX, INT_MAX},
    {"BB", 0, 1, {{0, 0}, {-TWO_31, 0}}, 0, INT_MAX},
};

// In "AAA\nA" each A is INT_MAX wide, so the second pen is the clamped 2^31 and the third stays
// there; the line feed advances by INT_MAX. At scale 0.5 each A advances about 2^30, so the third
// letter reaches 2^31, and realH is byte 0's INT_MAX height halved, 1073741824. The 'B' cell's
// negative width moves the second pen to -2^31 and leaves realW at 0.
TEST_F(TextTest, CellsAtTheEndsOfTheIntRangeLayOutWithoutOverflow) {
    dir.write("far.cfg", FarCells());
    testing::internal::CaptureStdout();
    bool loaded = Text::SetFont("font.tga", "far.cfg");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    for (const FarLayoutCase& c : kFarLayouts) {
        Text t = LaidOut(c.text, c.w, c.scale);
        ASSERT_EQ(t.letterCount, c.corners.size()) << c.text;
        std::string letters = c.text;
        // The line feed is no letter, so removing it lines letters up with letter indexes k.
        letters.erase(std::remove(letters.begin(), letters.end(), '\n'), letters.end());
        for (unsigned k = 0; k < t.letterCount; k++) {
            EXPECT_EQ(t.vertices[8 * k], c.corners[k].first) << c.text << " letter " << k;
            EXPECT_EQ(t.vertices[8 * k + 1], c.corners[k].second) << c.text << " letter " << k;
            // The far texture edges lie on the side the cell's size points to.
            const Rect& cell = Text::fontRects[(unsigned char)letters[k]];
            const float* uv = &t.texCoords[8 * k];  // left, top, left, bottom, right, top, ...
            // uv[4] is the right edge's u and uv[0] the left's, so the right edge lies past the
            // left one exactly when the cell's width is positive.
            EXPECT_EQ(uv[4] > uv[0], cell.w > 0) << c.text << " letter " << k;
            EXPECT_EQ(uv[3] > uv[1], cell.h > 0) << c.text << " letter " << k;
        }
        EXPECT_EQ(t.realW, c.realW) << c.text;
        EXPECT_EQ(t.realH, c.realH) << c.text;
    }
}

TEST_F(TextTest, MissingTableFailsButKeepsTheNewImage) {
    // The cell is set by hand so the test can tell whether a table was read afterwards.
    Text::fontRects[65] = Rect{1, 2, 3, 4};
    WriteSolidTga(dir.root + "/data/other.tga", 16, 8, Rgba{255, 255, 255, 255});
    testing::internal::CaptureStdout();
    bool loaded = Text::SetFont("other.tga", "missing.cfg");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded);
    // Exactly one FAIL line, naming the missing table.
    EXPECT_NE(log.find("FAIL: Text.SetFont: Nie znaleziono \"missing.cfg\"\n"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "FAIL:"), 1) << log;
    // The image was still replaced: a texture exists and the 16-wide image's size is recorded.
    EXPECT_NE(font.texture, 0u);
    EXPECT_EQ(font.imageWidth, 16);
    EXPECT_TRUE(SameRect(Text::fontRects[65], Rect{1, 2, 3, 4}));
}

TEST_F(TextTest, MissingOrUndecodableImageFailsWithTexture0AndKeepsTheCells) {
    // broken.png exists but is not an image, while nothing.png does not exist at all; both must
    // fail the same way.
    dir.write("broken.png", "this is not an image");
    Text::fontRects[65] = Rect{1, 2, 3, 4};
    for (const char* image : {"broken.png", "nothing.png"}) {
        testing::internal::CaptureStdout();
        bool loaded = Text::SetFont(image, "font.cfg");
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded) << image;
        EXPECT_NE(log.find("FAIL: Text.SetFont: Nie znaleziono \"" + std::string(image) + "\"\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(Count(log, "FAIL:"), 1) << log;
        // No INFO line, so no image size is reported after a failed image load.
        EXPECT_EQ(log.find("INFO:"), std::string::npos) << log;
        EXPECT_EQ(font.texture, 0u) << image;
        // The valid font.cfg is not read after the image fails, so the hand-set cell stays.
        EXPECT_TRUE(SameRect(Text::fontRects[65], Rect{1, 2, 3, 4})) << image;
    }
}

TEST_F(TextTest, ReleasesOnlyTheReferenceItTook) {
    // Another holder of the font image, and another name's failed load.
    testing::internal::CaptureStdout();
    // shared takes a second reference to the fixture's font image; failed records a load that did
    // not succeed.
    Surface shared = engine.LoadIMG("font.tga");
    Surface failed = engine.LoadIMG("absent.png");
    Text::GlobalQuit();
    // The second GlobalQuit has nothing of its own left to release.
    Text::GlobalQuit();
    bool loaded = Text::SetFont("font.tga", "font.cfg");
    Text::GlobalQuit();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loaded);
    // No release message is logged, since the image is still held by shared.
    EXPECT_EQ(log.find("Zwalnianie"), std::string::npos) << log;
    ASSERT_EQ(srfInfos.count("font.tga"), 1u);
    // The one remaining reference belongs to shared, so the font gave back only its own.
    EXPECT_EQ(srfInfos["font.tga"].refCount, 1);
    EXPECT_EQ(srfInfos.count("absent.png"), 1u);
    testing::internal::CaptureStdout();
    engine.FreeIMG(shared);
    engine.FreeIMG(failed);
    testing::internal::GetCapturedStdout();
    // The fixture's own release finds nothing more to give back.
    ASSERT_TRUE(Text::SetFont("font.tga", "font.cfg"));
}

TEST_F(TextTest, GlobalInitLoadsTheGamesFont) {
    std::ifstream image(MERVALA_SOURCE_DIR "/data/font.png", std::ios::binary);
    std::ifstream table(MERVALA_SOURCE_DIR "/data/font.cfg", std::ios::binary);
    // The game's own font image and table are copied into the temporary data directory, where
    // GlobalInit loads them.
    dir.write("font.png", std::string(std::istreambuf_iterator<char>(image), {}));
    dir.write("font.cfg", std::string(std::istreambuf_iterator<char>(table), {}));
    testing::internal::CaptureStdout();
    bool loaded = Text::GlobalInit();
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << log;
    // Windows-1250: the Polish letters have cells of their own.
    const unsigned char letters[] = {'A',  'z',  0xA5, 0xB9, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1, 0xF1,
                                     0xD3, 0xF3, 0x8C, 0x9C, 0x8F, 0x9F, 0xAF, 0xBF, 0xC6, 0xE6};
    for (unsigned char c : letters) {
        const Rect& r = Text::fontRects[c];
        EXPECT_GT(r.w, 0) << (int)c;
        EXPECT_GT(r.h, 0) << (int)c;
        // Each cell must lie fully inside the loaded image.
        EXPECT_LE(r.x + r.w, font.imageWidth) << (int)c;
        EXPECT_LE(r.y + r.h, font.imageHeight) << (int)c;
    }
    EXPECT_EQ(Text::fontRects[13].w, 0);
    // The letter with byte value 0xB9 must not reuse the cell of plain 'a'.
    EXPECT_NE(Text::fontRects[(unsigned char)'a'].x, Text::fontRects[0xB9].x);
}

}  // namespace
