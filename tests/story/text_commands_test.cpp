// tests/story/text_commands_test.cpp
// The text and box commands, run as script lines by the real interpreter
// and dialog box: what each puts on the page, in the name box and into the
// text box's settings, the dialog panel's rectangle, and that none of them
// ends the batch.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "scene/Text.h"
#include "story/Dialog.h"
#include "story/Parser.h"
#include "story/game.h"
#include "support/GlTest.h"
#include "support/ScriptHarness.h"

namespace {

// Script lines of node 1, keyed 0, 1, 2, ...
std::string Node1(const std::vector<std::string>& lines) {
    std::string out;
    // Each script line becomes an entry "1 k=line" keyed by its index, so {"str a", "str b"} turns
    // into "1 0=str a\n1 1=str b\n", and an empty list gives an empty script.
    for (size_t k = 0; k < lines.size(); k++) out += "1 " + std::to_string(k) + "=" + lines[k] + "\n";
    return out;
}

// Each test gets its own harness. Both references are bound when the fixture is built, and dial
// names the static Dialog::dial, so whatever one batch sets on the text box is still there for the
// next batch in the same test unless a command or the test resets it.
struct TextCommands : ::testing::Test {
    ScriptHarness run;
    Parser& p = run.parser();
    Text& dial = Dialog::dial;

    // Runs the lines as node 1's first batch.
    void batch(const std::vector<std::string>& lines) {
        run.script("t.ini", Node1(lines));
        run.start("t.ini");
        run.frame();
    }
};

struct PageCase {
    std::vector<std::string> lines;
    const char* page;
};

// The page expected from each script. "str" adds no separator of its own, words after "nl" are
// ignored, "strval" and "strstr" print a stored number or string (0 or empty when unset), ">getStr
// key" is replaced inside the text, and command words are case-sensitive, so "Str" adds nothing.
const PageCase kPages[] = {
    {{"say anna Hello  there"}, "Hello  there"},
    {{"say anna"}, ""},
    {{"say"}, ""},
    {{"str a", "str b"}, "ab"},  // no separator of its own
    {{"str a  ", "str b"}, "a  b"},
    {{"str a\t\tb\t"}, "a\t\tb\t"},
    {{" str lead"}, " lead"},  // blanks before the word stay
    {{"str"}, ""},
    {{"str a", "strnl b"}, "a\nb"},
    {{"strnl"}, "\n"},
    {{"str a", "nl words are ignored", "str b"}, "a\nb"},
    {{"str one", "str two", "clear", "str three"}, "three"},
    {{"str x", "clear"}, ""},
    {{"strval neg"}, "-12"},
    {{"strval big"}, "2147483647"},
    {{"strval unset"}, "0"},
    {{"strval"}, "0"},
    {{"strstr two"}, "two words"},
    {{"strstr cut"}, "ab"},  // up to the NUL byte
    {{"strstr unset", "str ."}, "."},
    {{"strstr"}, ""},
    {{"str You have >getStr gold coins."}, "You have 12 coins."},
    {{"str You have >getStr none coins."}, "You have  coins."},
    {{"Str capital"}, ""},
};

TEST_F(TextCommands, PageTextIsCollectedAndAppendedWhenTheBatchEnds) {
    db.setVal("neg", -12);
    db.setVal("big", INT_MAX);
    db.setStr("two", "two words");
    // A five-byte string with a NUL in it. The page stops at that byte and shows "ab".
    db.setStr("cut", std::string("ab\0cd", 5));
    db.setStr("gold", "12");
    for (const PageCase& c : kPages) {
        batch(c.lines);
        EXPECT_EQ(run.page(), c.page) << c.lines[0];
        // After the batch, the parser's pending text is exactly what went onto the page.
        EXPECT_EQ(p.pending, c.page) << c.lines[0];
    }
}

// Each command with its arguments and without them, then a text line:
// the text shows that the batch went on past the command.
const char* const kGoesOn[] = {
    "say anna Hi ",
    "say",
    "str Hi ",
    "str",
    "strnl Hi ",
    "strnl",
    "nl",
    "clear",
    "strval n",
    "strval",
    "strstr s",
    "strstr",
    "shadow on",
    "shadow",
    "col 1 2 3 4",
    "col",
    "shcol 1 2 3",
    "shcol",
    "font a b",
    "font",
    "param dial default",
    "param",
    "param text spd 5",
    "hide",
};

TEST_F(TextCommands, NoneEndsTheBatch) {
    // One capture spans the whole loop because the "font" rows log a failed load.
    testing::internal::CaptureStdout();  // the font line logs its failure
    for (const char* line : kGoesOn) {
        batch({line, "str end"});
        // Every row ends with p.line at 100, the same value the styled-page test checks after its
        // page reaches its stop.
        EXPECT_EQ(p.line, 100) << line;
        // "end" can only be on the page if the line after the command ran.
        EXPECT_EQ(run.page().substr(run.page().size() - 3), "end") << line;
    }
    testing::internal::GetCapturedStdout();
}

// addChar maps the key "anna" to a colour and a shown name. The name appears whole at once, and
// the colour goes both to the box's colour and to the per-letter colours of the text laid out in
// that batch.
TEST_F(TextCommands, SayNamesARegisteredSpeakerAtOnceAndInItsColour) {
    Dialog::addChar("anna", 255, 0, 0, "Anna Maria");
    batch({"say anna Hello"});
    EXPECT_EQ(run.name(), "Anna Maria");
    EXPECT_TRUE(Dialog::cname.IsTextReady());
    unsigned char r, g, b, a;
    dial.GetColor(r, g, b, a);
    EXPECT_EQ((int)r, 255);
    EXPECT_EQ((int)g, 0);
    ASSERT_GT(dial.letterCount, 0u);
    EXPECT_EQ((unsigned char)dial.colors[0], 255) << "the batch's layout took the colour";
    EXPECT_EQ((unsigned char)dial.colors[1], 0);
}

// An unregistered key is shown as the name itself and revealed gradually, and the text stays
// white. A bare "say" then empties the name box.
TEST_F(TextCommands, SayShowsAnUnknownKeyItselfAndKeepsTheColour) {
    batch({"say Stranger Hello"});
    EXPECT_EQ(run.name(), "Stranger");
    EXPECT_FALSE(Dialog::cname.IsTextReady()) << "revealed letter by letter";
    EXPECT_EQ(dial.color[0], 255);
    EXPECT_EQ(dial.color[1], 255);
    batch({"say"});
    EXPECT_EQ(run.name(), "");
}

TEST_F(TextCommands, ClearAlsoEmptiesThePageAlreadyShown) {
    // The "w8" line pauses the batch, so the first frame shows only "first". The next frame runs
    // "clear", which also wipes the page already shown.
    batch({"str first", "w8", "clear", "str after"});
    EXPECT_EQ(run.page(), "first");
    run.frame();
    EXPECT_EQ(run.page(), "after");
}

struct ColourCase {
    const char* line;
    int r, g, b, a;
};

// Each channel keeps its low eight bits: 300 becomes 44, -1 becomes 255 and 256 becomes 0. "12ab"
// reads as 12, "x" as 0, a fifth value is ignored, alpha is 255 unless a fourth value is given,
// and no values at all give black.
const ColourCase kColours[] = {
    {"255 0 0", 255, 0, 0, 255},        {"300 0 0 128", 44, 0, 0, 128}, {"-1 256 7", 255, 0, 7, 255},
    {"10 20 30 40 50", 10, 20, 30, 40}, {"12ab x 3", 12, 0, 3, 255},    {"", 0, 0, 0, 255},
};

TEST_F(TextCommands, ColoursTakeTheLowEightBitsAndAlpha255Unless4Given) {
    for (const ColourCase& c : kColours) {
        // The same arguments go to "col" and "shcol" in one batch, so both colours are checked
        // against one row.
        batch({std::string("col ") + c.line, std::string("shcol ") + c.line});
        const unsigned char* got[] = {dial.color, dial.shadowColor};
        for (const unsigned char* colour : got) {
            EXPECT_EQ(colour[0], c.r) << c.line;
            EXPECT_EQ(colour[1], c.g) << c.line;
            EXPECT_EQ(colour[2], c.b) << c.line;
            EXPECT_EQ(colour[3], c.a) << c.line;
        }
    }
}

TEST_F(TextCommands, ShadowIsOnOnlyForTheExactWordOn) {
    const struct {
        const char* line;
        bool on;
    } cases[] = {{"shadow on", true}, {"shadow On", false}, {"shadow on", true},
                 {"shadow", false},   {"shadow on", true},  {"shadow off", false}};
    // The rows alternate, so each "on" follows a row that turned the shadow off. This shows that
    // every line sets the flag rather than leaving it as it was.
    for (const auto& c : cases) {
        batch({c.line});
        EXPECT_EQ(dial.shadow, c.on) << c.line;
    }
}

struct BoxCase {
    std::vector<std::string> lines;
    Rect box, panel;
    float panelTarget;
};

// The panel is the box grown by 8 on every side: 8-8=0, 320-8=312, 784+16=800 and 152+16=168.
const Rect kDefaultBox{8, 320, 784, 152}, kDefaultPanel{0, 312, 800, 168};

// "size 100 50 300 200" gives the panel 92 42 316 216, and a bare "size" gives a zero box with a
// -8 -8 16 16 panel. Forms that place the box fade the panel in (target 255). Unrecognised forms,
// wrong case and "hide" leave the target at 0.
const BoxCase kBoxes[] = {
    {{"param dial size 100 50 300 200"}, {100, 50, 300, 200}, {92, 42, 316, 216}, 255},
    {{"param dial fullscreen"}, {8, 8, 784, 464}, {0, 0, 800, 480}, 255},
    {{"param dial size 100 50 300 200", "param dial default"}, kDefaultBox, kDefaultPanel, 255},
    {{"param dial size"}, {0, 0, 0, 0}, {-8, -8, 16, 16}, 255},
    {{"param dial"}, kDefaultBox, kDefaultPanel, 0},
    {{"param dial Default"}, kDefaultBox, kDefaultPanel, 0},
    {{"param text size 1 2 3 4"}, kDefaultBox, kDefaultPanel, 0},
    {{"param box size 1 2 3 4"}, kDefaultBox, kDefaultPanel, 0},
    {{"param"}, kDefaultBox, kDefaultPanel, 0},
    {{"param dial size 100 50 300 200", "hide"}, {100, 50, 300, 200}, {92, 42, 316, 216}, 0},
};

TEST_F(TextCommands, BoxFormsPlaceTheTextBoxAndThePanelAroundIt) {
    for (const BoxCase& c : kBoxes) {
        // The box is put back to its defaults before each row because the static dial still holds
        // the previous row's rectangle.
        Dialog::dial.x = 8, Dialog::dial.y = 320, Dialog::dial.w = 784, Dialog::dial.h = 152;
        batch(c.lines);
        const std::string& line = c.lines.back();
        EXPECT_EQ(dial.x, c.box.x) << line;
        EXPECT_EQ(dial.y, c.box.y) << line;
        EXPECT_EQ(dial.w, c.box.w) << line;
        EXPECT_EQ(dial.h, c.box.h) << line;
        EXPECT_EQ((int)dialbg.x, c.panel.x) << line;
        EXPECT_EQ((int)dialbg.y, c.panel.y) << line;
        EXPECT_EQ((int)dialbg.w, c.panel.w) << line;
        EXPECT_EQ((int)dialbg.h, c.panel.h) << line;
        ASSERT_FALSE(dialbg.items.empty()) << line;
        EXPECT_EQ(dialbg.items.back()->targetAlpha, c.panelTarget) << line;
    }
}

TEST_F(TextCommands, HideFadesOutAPanelThatAPageShowed) {
    // "w8" ends the first batch with the page shown, so the panel is fading in. "hide" runs in the
    // next frame and turns the target to 0.
    batch({"str shown", "w8", "hide"});
    EXPECT_EQ(dialbg.items.back()->targetAlpha, 255);
    run.frame();
    EXPECT_EQ(dialbg.items.back()->targetAlpha, 0);
}

TEST_F(TextCommands, TheBoxIsLaidOutInItsNewPlaceAtTheEndOfTheBatch) {
    // The move and the new scale come before the text, and the layout at the end of the batch uses
    // the new box, so the first letter starts at the box's x and y, 100 and 50.
    batch({"param dial size 100 50 300 200", "param text scale 2", "str a"});
    ASSERT_EQ(dial.letterCount, 1u);
    int x, y, w, h;
    dial.GetRealBounds(x, y, w, h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
}

struct SettingCase {
    const char* line;
    unsigned speed;
    float scale;
};

// Each runs after "param text spd 99" and "param text scale 1.5".
const SettingCase kSettings[] = {
    {"param text spd 2.7", 2, 1.5f},
    {"param text spd 25.9", 25, 1.5f},
    {"param text spd -1", 4294967295u, 1.5f},
    {"param text spd -2.9", 4294967294u, 1.5f},
    {"param text spd 4294967301", 0, 1.5f},  // the float is 4294967296: low 32 bits 0
    {"param text spd 1e30", 0, 1.5f},
    {"param text spd word", 0, 1.5f},
    {"param text spd", 10, 1.5f},
    {"param text scale 2", 99, 2.0f},
    {"param text scale 0.25", 99, 0.25f},
    {"param text scale 0", 99, 1.5f},
    {"param text scale -1", 99, 1.5f},
    {"param text scale word", 99, 1.5f},
    {"param text scale nan", 99, 1.5f},
    {"param text scale", 99, 0.5f},
    {"param text Scale 3", 99, 1.5f},
    {"param text", 99, 1.5f},
};

// Speed is an unsigned number taken from a float: 2.7 gives 2 and -1 wraps to 4294967295, while
// text, overflow or a missing value give 0, or the default 10 when bare. Only a positive scale is
// taken; 0, negatives, text and nan keep the old 1.5, and a bare "scale" gives 0.5.
TEST_F(TextCommands, TextSettingsSetSpeedAndScaleOrTheirDefaults) {
    for (const SettingCase& c : kSettings) {
        // Speed 99 and scale 1.5 are set first, so a row that changes nothing still shows 99 and
        // 1.5.
        batch({"param text spd 99", "param text scale 1.5", c.line});
        EXPECT_EQ(dial.speed, c.speed) << c.line;
        EXPECT_FLOAT_EQ(dial.scale, c.scale) << c.line;
    }
}

TEST_F(TextCommands, APageOnPutsBoxPanelAndSpeedBackButKeepsScaleAndShadow) {
    Dialog::addChar("anna", 255, 0, 0, "Anna");
    run.fixture("text_styled_page.ini");
    run.start("text_styled_page.ini", 2);
    run.frame();
    EXPECT_EQ(run.page(), "Hello  there,\nhow areyou?");
    EXPECT_EQ(run.name(), "Anna");
    EXPECT_EQ(dial.x, 100);
    EXPECT_EQ(dial.w, 300);
    EXPECT_EQ(dial.speed, 25u);
    EXPECT_EQ((int)dialbg.x, 92);
    EXPECT_EQ(p.line, 100) << "the page ended at its stop";

    // Scale and shadow are set directly here to show that the next page does not reset them.
    dial.scale = 0.75f;
    dial.EnableShadow(false);
    // The click moves the story to node 1, and the following frame runs that node's page, which
    // restores the box, panel, speed, colour and name.
    run.click();
    EXPECT_EQ(p.node, 1);
    run.frame();
    EXPECT_EQ(run.page(), "Plain again.");
    EXPECT_EQ(run.name(), "");
    EXPECT_EQ(dial.color[1], 255) << "white again";
    EXPECT_EQ(dial.x, 8);
    EXPECT_EQ(dial.y, 320);
    EXPECT_EQ(dial.w, 784);
    EXPECT_EQ(dial.h, 152);
    EXPECT_EQ(dial.speed, 10u);
    EXPECT_EQ((int)dialbg.y, 312);
    EXPECT_EQ((int)dialbg.h, 168);
    EXPECT_FLOAT_EQ(dial.scale, 0.75f);
    EXPECT_FALSE(dial.shadow);
}

// The font is class-wide: the command changes every text box's font.
struct FontCommand : GlTest {
    // fontRects is class-wide, so its 256 rectangles are copied here and copied back after
    // GlobalQuit, whose log is captured.
    Rect saved[256];
    void SetUp() override {
        GlTest::SetUp();
        memcpy(saved, Text::fontRects, sizeof saved);
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        Text::GlobalQuit();
        testing::internal::GetCapturedStdout();
        memcpy(Text::fontRects, saved, sizeof saved);
    }
};

TEST_F(FontCommand, LoadsTheImageAndTableNamedAndNeedsBoth) {
    ScriptHarness run;
    // A 32x16 image, plus one table line per character code. 'a' gets 3 4 5 6 and every other code
    // 0 0 1 1, which the checks read back as x=3, h=6 for 'a' and w=1 for 'b'.
    WriteSolidTga("data/cells.tga", 32, 16, {255, 255, 255, 255});
    std::string cells;
    for (int c = 0; c < 256; c++) cells += c == 'a' ? "3 4 5 6\n" : "0 0 1 1\n";
    run.dir.write("cells.cfg", cells);

    // The first frame runs only the single-name form before "w8" pauses the batch. No SetFont line
    // appears, so one name loads nothing. The second frame runs the two-name form.
    run.script("f.ini", Node1({"font cells.tga", "w8", "font cells.tga cells.cfg"}));
    testing::internal::CaptureStdout();
    run.start("f.ini");
    run.frame();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Text.SetFont"), std::string::npos) << "one name is not enough: " << log;

    testing::internal::CaptureStdout();
    run.frame();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("INFO: Text.SetFont: Wielosc tekstu 32x16\n"), std::string::npos) << log;
    EXPECT_NE(font.texture, 0u);
    EXPECT_EQ(Text::fontRects['a'].x, 3);
    EXPECT_EQ(Text::fontRects['a'].h, 6);
    EXPECT_EQ(Text::fontRects['b'].w, 1);
}

TEST_F(FontCommand, AMissingImageIsLoggedWithTheNameGiven) {
    ScriptHarness run;
    run.script("f.ini", Node1({"font missing.png missing.cfg"}));
    testing::internal::CaptureStdout();
    run.start("f.ini");
    run.frame();
    std::string log = testing::internal::GetCapturedStdout();
    // A missing image is reported under the name given, and the font texture stays 0.
    EXPECT_NE(log.find("FAIL: Text.SetFont: Nie znaleziono \"missing.png\"\n"), std::string::npos) << log;
    EXPECT_EQ(font.texture, 0u);
}

}  // namespace
