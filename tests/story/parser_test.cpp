// tests/story/parser_test.cpp
// The batch loop and the paging, run on script files through the real
// dialog box: which lines run and in what order, where a batch stops, how
// the reader's click pages on, and what the dialog panel is asked to do.
#include "story/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/Choice.h"
#include "story/Dialog.h"
#include "story/game.h"
#include "support/GlTest.h"
#include "support/ScriptHarness.h"

namespace {

// Collects the texts of the options the dialog's choice holds, in their order, so a test can
// compare the whole list at once; an empty list means the choice holds no options.
std::vector<std::string> OptionTexts() {
    std::vector<std::string> texts;
    for (const Choice::Opt& opt : Dialog::choice.opts) texts.push_back(opt.text);
    return texts;
}

// The panel's newest rectangle and its target opacity.
struct Panel {
    // Position and size of the panel's newest item, cut to whole numbers, plus its target opacity.
    int x, y, w, h;
    float target;
};

// With no panel item, every field is -1, so any expectation against a real rectangle fails instead
// of reading past the end. Otherwise the newest item is taken as a colour rectangle.
Panel NewestPanel() {
    if (dialbg.items.empty()) return {-1, -1, -1, -1, -1};
    auto* item = static_cast<Picture::IColor*>(dialbg.items.back());
    return {(int)item->x, (int)item->y, item->w, item->h, item->targetAlpha};
}

// Each field is checked on its own so a failure names the one that differs; the target opacity is
// compared as a float.
void ExpectPanel(const Panel& p, int x, int y, int w, int h, float target) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.w, w);
    EXPECT_EQ(p.h, h);
    EXPECT_FLOAT_EQ(p.target, target);
}

// The harness is declared before the reference, and members are built in declaration order, so the
// parser reference is bound to a harness that already exists.
struct ParserTest : ::testing::Test {
    ScriptHarness run;
    Parser& p = run.parser();
};

// With no script started the parser is off, and a frame leaves the wait of 5 untouched.
TEST_F(ParserTest, NothingRunsBeforeAScriptStarts) {
    EXPECT_EQ(p.state, PARSER_OFF);
    EXPECT_FALSE(Dialog::isOn());
    EXPECT_FALSE(Dialog::isBusy());
    p.delay = 5;
    run.frame();
    EXPECT_FLOAT_EQ(p.delay, 5) << "no countdown while no dialog runs";
}

// The wait is set to 9 first to show that starting resets it to 0. The newest panel is the text
// strip at 0,312,800,168 with a target of 0.
TEST_F(ParserTest, StartLoadsTheFileAndMakesABatchDue) {
    run.script("a.ini", "3 0=stop\n");
    p.delay = 9;
    run.start("a.ini", 3);
    EXPECT_EQ(p.scriptName, "a.ini");
    EXPECT_EQ(p.state, PARSER_TEXT);
    EXPECT_TRUE(p.busy);
    EXPECT_EQ(p.node, 3);
    EXPECT_EQ(p.line, 0);
    EXPECT_FLOAT_EQ(p.delay, 0);
    EXPECT_EQ(p.script.entries.at("3 0"), "stop");
    ExpectPanel(NewestPanel(), 0, 312, 800, 168, 0);
}

// Starting a script empties the page and resets the speed and the panel;
// the box's place and looks, and an open choice, stay until a page-on.
TEST_F(ParserTest, StartingAScriptLeavesTheTextBoxLooksAndTheChoiceAlone) {
    // Each case starts the same script by a different entry point; the box, the choice and the
    // page are set up again on every pass.
    struct StartCase {
        const char* what;
        void (*start)(Parser& p);
    };
    const StartCase cases[] = {
        {"Dialog::start", [](Parser&) { Dialog::start("s.ini", 2); }},
        {"LoadFile", [](Parser& p) { p.LoadFile("s.ini"); }},
    };
    run.script("s.ini", "2 0=stop\n");
    Text& box = Dialog::dial;
    // The choice gets two options and next() moves it to the second, so a selection of 1 after the
    // start shows the choice was left alone. The speed of 99 must come back as 10 and the old page
    // must be emptied.
    for (const StartCase& c : cases) {
        box.x = 50;
        box.y = 60;
        box.w = 300;
        box.h = 100;
        box.scale = 0.75f;
        box.SetColor(1, 2, 3, 4);
        box.SetShadowColor(5, 6, 7, 8);
        box.EnableShadow(false);
        Dialog::choice.clear();
        Dialog::choice.addOpt(4, "left");
        Dialog::choice.addOpt(5, "right");
        Dialog::choice.next();
        box.SetSpeed(99);
        box.SetText("old page", false);
        c.start(p);
        EXPECT_EQ(run.page(), "") << c.what;
        EXPECT_EQ(box.speed, 10u) << c.what;
        ExpectPanel(NewestPanel(), 0, 312, 800, 168, 0);
        EXPECT_EQ(box.x, 50) << c.what;
        EXPECT_EQ(box.y, 60) << c.what;
        EXPECT_EQ(box.w, 300) << c.what;
        EXPECT_EQ(box.h, 100) << c.what;
        EXPECT_EQ(box.scale, 0.75f) << c.what;
        EXPECT_EQ((Rgba{box.color[0], box.color[1], box.color[2], box.color[3]}), (Rgba{1, 2, 3, 4}))
            << c.what;
        EXPECT_EQ((Rgba{box.shadowColor[0], box.shadowColor[1], box.shadowColor[2], box.shadowColor[3]}),
                  (Rgba{5, 6, 7, 8}))
            << c.what;
        EXPECT_FALSE(box.shadow) << c.what;
        EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"left", "right"})) << c.what;
        EXPECT_EQ(Dialog::choice.opts[0].value, 4) << c.what;
        EXPECT_EQ(Dialog::choice.selected, 1) << c.what;
        EXPECT_EQ(Dialog::choice.state, CHOICE_BROWSE) << c.what;
    }
}

TEST_F(ParserTest, TheFileIsReadOnlyWhenTheScriptStarts) {
    run.script("once.ini", "1 0=w8\n1 1=wyb 2 as loaded\n");
    run.start("once.ini");
    run.script("once.ini", "1 1=wyb 2 rewritten\n");
    run.frame();
    run.frame();
    EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"as loaded"}));
}

// Options record the index of their own line. The batch ends with the line at 100, one past the
// highest index it looks at.
TEST_F(ParserTest, LinesRunInIndexOrderWithGapsAndNeverPastNinetyNine) {
    run.fixture("line_order.ini");
    run.start("line_order.ini");
    run.frame();
    EXPECT_EQ(p.optionLines, (std::vector<int>{0, 5, 99}));
    EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"zero", "five", "ninety-nine"}));
    EXPECT_EQ(p.line, 100);
    EXPECT_EQ(p.state, PARSER_CHOICE);
    EXPECT_FALSE(p.busy);
    ExpectPanel(NewestPanel(), 0, 0, 800, 480, 255);  // a choice covers the screen
}

TEST_F(ParserTest, NodeAloneKeyStandsForAMissingOrEmptyLineZero) {
    struct Case {
        const char* lines;
        std::vector<std::string> options;
    };
    const Case kCases[] = {
        {"1=wyb 2 alone\n", {"alone"}},
        {"1=wyb 2 alone\n1 0=wyb 2 zero\n", {"zero"}},
        {"1 0=wyb 2 zero\n1=wyb 2 alone\n", {"zero"}},
        {"1=wyb 2 alone\n1 0=\n", {"alone"}},
        {"1=wyb 2 alone\n1 0=seti 1\n", {}},
        {"1=\n1 0=\n", {}},
    };
    // Each case gets its own harness and script.
    for (const Case& c : kCases) {
        ScriptHarness fresh;
        fresh.script("n.ini", c.lines);
        fresh.start("n.ini");
        fresh.frame();
        EXPECT_EQ(OptionTexts(), c.options) << c.lines;
    }
}

TEST_F(ParserTest, KeysWrittenOtherThanPlainlyNeverRun) {
    // Doubled or leading spaces, leading zeros, signs, tabs, a hyphen or a decimal all make a key
    // that never runs; only "1 2" gives an option.
    const char* kOdd[] = {"1  1", "01 1", "1 01", " 1 1", "1 1 ", "+1 1", "1 +1", "1\t1", "1-1", "1 1.0"};
    std::string lines;
    for (const char* key : kOdd) lines += std::string(key) + "=wyb 2 odd\n";
    lines += "1 2=wyb 2 plain\n";
    run.script("odd.ini", lines);
    run.start("odd.ini");
    run.frame();
    EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"plain"}));
}

// LoadFile reports false for the missing file and true for the empty one, yet both run the same
// way. From node 2 the first frame leaves an empty page that waits; a click pages down to node 1
// and makes a batch due. The next click, from node 1, turns the dialog off.
TEST_F(ParserTest, MissingAndEmptyFilesRunAsEmptyScripts) {
    run.dir.write("npc/empty.ini", "");
    for (const char* name : {"missing.ini", "empty.ini"}) {
        EXPECT_EQ(p.LoadFile(name), std::string(name) == "empty.ini") << name;
        Dialog::start(name, 2);
        run.frame();
        EXPECT_EQ(p.state, PARSER_TEXT) << name;
        EXPECT_FALSE(p.busy) << name;
        EXPECT_EQ(run.page(), "") << name;
        run.click();
        EXPECT_EQ(p.node, 1) << name;
        EXPECT_TRUE(p.busy) << name;
        run.frame();
        run.click();
        EXPECT_EQ(p.state, PARSER_OFF) << name;
    }
}

TEST_F(ParserTest, ClicksPageDownOneNodeAndCloseBelowNodeOne) {
    run.fixture("pages_crlf.ini");
    run.start("pages_crlf.ini", 7);
    run.frame();
    EXPECT_EQ(p.line, 100);
    EXPECT_FALSE(p.busy);
    run.click();
    EXPECT_EQ(p.node, 6);
    EXPECT_EQ(p.line, 0);
    EXPECT_TRUE(p.busy);
    ExpectPanel(NewestPanel(), 0, 312, 800, 168, 0.5f);
    run.frame();
    EXPECT_EQ(p.line, 100) << "the node-alone key of node 6 ran";
    p.node = 1;
    run.click();
    EXPECT_EQ(p.state, PARSER_OFF);
    EXPECT_EQ(p.node, 0);
    EXPECT_FALSE(Dialog::isOn());
    EXPECT_FLOAT_EQ(NewestPanel().target, 0);
}

// The box is moved, resized and slowed before the click. Paging puts it back at 8,320 with size
// 784 by 152 and speed 10, and empties the pending text.
TEST_F(ParserTest, PageOnPutsTheTextBoxBackAndLeavesItsColour) {
    run.script("a.ini", "2 0=stop\n");
    run.start("a.ini", 2);
    run.frame();
    Text& dial = Dialog::dial;
    dial.x = 100;
    dial.y = 50;
    dial.w = 300;
    dial.h = 200;
    dial.SetSpeed(3);
    p.pending = "left over";
    p.delay = 4;
    run.click();
    EXPECT_EQ(dial.x, 8);
    EXPECT_EQ(dial.y, 320);
    EXPECT_EQ(dial.w, 784);
    EXPECT_EQ(dial.h, 152);
    EXPECT_EQ(dial.speed, 10u);
    EXPECT_EQ(p.pending, "");
    EXPECT_FLOAT_EQ(p.delay, 4) << "paging leaves the wait";
}

// Right after a start a batch is due, so calling next() directly, as a click would, leaves the
// node and the busy flag alone.
TEST_F(ParserTest, ClickWhileABatchIsDueChangesNothing) {
    run.script("a.ini", "2 0=stop\n");
    run.start("a.ini", 2);
    p.next();
    EXPECT_EQ(p.node, 2);
    EXPECT_TRUE(p.busy);
}

TEST_F(ParserTest, WaitResumesAtTheNextLineOnceCountedDown) {
    run.script("w.ini", "1 0=wyb 2 first\n1 1=w8 50\n1 2=wyb 2 after\n");
    run.start("w.ini");
    run.frame(0.5f);
    EXPECT_EQ(p.optionLines, (std::vector<int>{0}));
    EXPECT_EQ(p.line, 2);
    EXPECT_FLOAT_EQ(p.delay, 50);
    EXPECT_TRUE(p.busy);
    run.frame(0.5f);
    EXPECT_FLOAT_EQ(p.delay, 25);
    EXPECT_EQ(p.optionLines, (std::vector<int>{0})) << "half a second: still waiting";
    run.frame(0.5f);
    EXPECT_EQ(p.optionLines, (std::vector<int>{0, 2}));
    EXPECT_FALSE(p.busy);
}

TEST_F(ParserTest, WaitOfNothingOrLessResumesInTheNextFrame) {
    for (const char* wait : {"w8", "w8 0", "w8 -7", "w8 abc"}) {
        ScriptHarness fresh;
        fresh.script("w.ini", std::string("1 0=") + wait + "\n1 1=wyb 2 after\n");
        fresh.start("w.ini");
        fresh.frame();
        EXPECT_TRUE(fresh.parser().optionLines.empty()) << wait;
        fresh.frame();
        EXPECT_EQ(fresh.parser().optionLines, (std::vector<int>{1})) << wait;
    }
}

TEST_F(ParserTest, EndPageLeavesNothingForAFurtherBatchOfTheNode) {
    run.script("e.ini", "1 0=seti 1\n1 1=stop\n1 2=wyb 2 never\n");
    run.start("e.ini");
    run.frame();
    EXPECT_EQ(p.line, 100);
    EXPECT_TRUE(p.busy) << "the jump made another batch due";
    run.frame();
    EXPECT_FALSE(p.busy);
    EXPECT_TRUE(p.optionLines.empty());
}

TEST_F(ParserTest, ABackwardJumpThatNeverEndsTheBatchStopsAtTheBound) {
    run.script("loop.ini", "1 0=wyb 2 again\n1 1=seti 0\n1 2=wyb 2 never\n");
    run.start("loop.ini");
    run.frame();
    EXPECT_EQ(p.line, 100) << "ended as a batch that ran past line 99";
    EXPECT_EQ(p.optionLines.size(), 5000u) << "10 000 lines looked at, every other one an option";
    EXPECT_EQ(p.optionLines.back(), 0);
    run.frame();
    EXPECT_FALSE(p.busy) << "the page then waits for the reader";
}

TEST_F(ParserTest, JumpsFarOutsideTheNodeEndPromptly) {
    for (const char* jump : {"seti -2000000000", "seti -2147483648", "seti 2147483647"}) {
        ScriptHarness fresh;
        fresh.script("far.ini", std::string("1 0=") + jump + "\n1 5=wyb 2 five\n");
        fresh.start("far.ini");
        fresh.frame();
        EXPECT_GT(fresh.parser().line, 99) << jump;
        EXPECT_TRUE(fresh.parser().optionLines.empty()) << jump;
    }
}

TEST_F(ParserTest, AChoiceStaysOpenOverBatchesAndLeadsToTheConfirmedLine) {
    run.fixture("choice_over_batches.ini");
    run.start("choice_over_batches.ini");
    run.frame();
    EXPECT_EQ(p.state, PARSER_CHOICE);
    EXPECT_TRUE(p.busy) << "the wait made the next batch due";
    run.frame();
    EXPECT_EQ(p.optionLines, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"Go left", "Go right"}));
    EXPECT_EQ(Dialog::choice.opts[1].value, 2) << "the option's place among the option lines";
    EXPECT_FALSE(p.busy);
    run.click(700, 240);  // to "Go right"
    run.click(400, 240);  // mark
    EXPECT_EQ(p.selected, 2u);
    run.click(400, 240);  // confirm
    EXPECT_EQ(p.state, PARSER_TEXT);
    EXPECT_EQ(p.node, 7);
    EXPECT_EQ(p.line, 0);
    EXPECT_TRUE(p.busy);
    EXPECT_TRUE(p.optionLines.empty());
    EXPECT_EQ(Dialog::choice.state, CHOICE_DONE);
    EXPECT_TRUE(Dialog::choice.opts.empty());
    run.frame();
    EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"Again"})) << "a new choice at the target";
}

// The first click marks the only option and the second confirms it. The node is read again from
// the option line: "9x" gives 9, a negative node turns the dialog off, and a form is not
// evaluated, so it gives 0 and turns the dialog off.
TEST_F(ParserTest, ConfirmingRereadsTheOptionLineAsWritten) {
    struct Case {
        const char* lines;
        int state;
        int node;
    };
    const Case kCases[] = {
        {"4 0=wyb 9 go\n", PARSER_TEXT, 9},        {"4=wyb 9 alone key\n", PARSER_TEXT, 9},
        {"4 0=wyb >getVal x go\n", PARSER_OFF, 0},  // the form is not evaluated: 0
        {"4 0=wyb -3 go\n", PARSER_OFF, -3},       {"4 0=wyb 9x go\n", PARSER_TEXT, 9},
    };
    for (const Case& c : kCases) {
        ScriptHarness fresh;
        Parser& q = fresh.parser();
        fresh.script("c.ini", c.lines);
        fresh.start("c.ini", 4);
        fresh.frame();
        ASSERT_EQ(q.state, PARSER_CHOICE) << c.lines;
        fresh.click();
        fresh.click();
        EXPECT_EQ(q.state, c.state) << c.lines;
        EXPECT_EQ(q.node, c.node) << c.lines;
    }
}

TEST_F(ParserTest, AnOptionLineThatCannotBeFoundAgainRunsTheNodeAgain) {
    run.script("c.ini", "4 0=wyb 9 go\n");
    run.start("c.ini", 4);
    run.frame();
    run.click();
    p.script.entries["4 0"] = "x";  // one character does not count
    run.click();
    EXPECT_EQ(p.state, PARSER_CHOICE);
    EXPECT_EQ(p.node, 4);
    EXPECT_EQ(p.line, 0);
    EXPECT_TRUE(p.busy);
    p.busy = false;
    p.selected = 7;  // beyond the option lines
    p.optionLines = {0};
    p.next();
    EXPECT_EQ(p.node, 4);
    EXPECT_TRUE(p.busy);
}

// With three option lines, 2 is taken and 3 is refused. 0 is refused while a batch is due, and
// again once the state is text.
TEST_F(ParserTest, SelectTakesOnlyAnIndexOfTheOpenChoice) {
    p.state = PARSER_CHOICE;
    p.optionLines = {2, 3, 4};
    p.select(2);
    EXPECT_EQ(p.selected, 2u);
    p.select(3);
    EXPECT_EQ(p.selected, 2u);
    p.busy = true;
    p.select(0);
    EXPECT_EQ(p.selected, 2u);
    p.busy = false;
    p.state = PARSER_TEXT;
    p.select(0);
    EXPECT_EQ(p.selected, 2u);
}

TEST_F(ParserTest, FileJumpStartsTheNewScriptAtLineMinusOne) {
    run.script("a.ini", "1 0=wyb 2 here\n1 1=npc b.ini 3\n1 2=wyb 2 never\n");
    run.script("b.ini", "3 -1=wyb 5 arrival\n3 0=wyb 6 zero\n");
    run.start("a.ini");
    run.frame();
    EXPECT_EQ(p.scriptName, "b.ini");
    EXPECT_EQ(p.state, PARSER_TEXT);
    EXPECT_EQ(p.node, 3);
    EXPECT_EQ(p.line, -1);
    EXPECT_TRUE(p.busy);
    run.frame();
    EXPECT_EQ(p.optionLines, (std::vector<int>{-1, 0}));
}

// The missing file still becomes the script's name, with no entries; the next frame finds nothing
// and waits on a text page.
TEST_F(ParserTest, FileJumpToAMissingFileLeavesAnEmptyScript) {
    run.script("a.ini", "1 0=npc nowhere.ini 2\n");
    run.start("a.ini");
    run.frame();
    EXPECT_EQ(p.scriptName, "nowhere.ini");
    EXPECT_TRUE(p.script.entries.empty());
    EXPECT_EQ(p.node, 2);
    run.frame();
    EXPECT_FALSE(p.busy);
    EXPECT_EQ(p.state, PARSER_TEXT);
}

// A set-state command with no digits turns the dialog off at once, although the busy flag stays
// set. The next frame runs nothing, and a later start runs normally.
TEST_F(ParserTest, SetStateWithAWordWithoutDigitsEndsTheDialogAtOnce) {
    run.script("s.ini", "1 0=seta\n1 1=wyb 2 never\n");
    run.start("s.ini", 1);
    run.frame();
    EXPECT_EQ(p.state, PARSER_OFF);
    EXPECT_TRUE(p.busy);
    EXPECT_FALSE(Dialog::isOn());
    run.frame();
    EXPECT_TRUE(p.optionLines.empty()) << "nothing runs once the dialog is off";
    run.script("t.ini", "1 0=wyb 2 runs\n");
    run.start("t.ini");
    run.frame();
    EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"runs"}));
}

// Each of these lines leaves the node below one, so the batch ends with the parser off and the
// panel fading out.
TEST_F(ParserTest, NodeJumpBelowOneEndsTheDialogAfterTheBatch) {
    for (const char* jump : {"setb 0", "setb", "setb -4", "if val x 1 2", "switch x"}) {
        ScriptHarness fresh;
        fresh.script("j.ini", std::string("5 0=") + jump + "\n");
        fresh.start("j.ini", 5);
        fresh.frame();
        EXPECT_EQ(fresh.parser().state, PARSER_OFF) << jump;
        EXPECT_FLOAT_EQ(NewestPanel().target, 0) << jump;
    }
}

// Show copies the newest panel item's opacity onto the text only on a text page. With no item the
// text reads 0, and on a choice it keeps its 120.
TEST_F(ParserTest, ShowLetsTheTextFollowThePanelOnlyOnATextPage) {
    run.script("a.ini", "1 0=stop\n");
    run.start("a.ini");
    dialbg.clear();
    Dialog::dial.SetAlpha(200);
    p.Show();
    EXPECT_FLOAT_EQ(Dialog::dial.alpha, 0) << "no panel item reads as 0";
    dialbg.set(0, 312, 800, 168);
    dialbg.items.back()->alpha = 120;
    p.Show();
    EXPECT_FLOAT_EQ(Dialog::dial.alpha, 120);
    p.state = PARSER_CHOICE;
    dialbg.items.back()->alpha = 30;
    p.Show();
    EXPECT_FLOAT_EQ(Dialog::dial.alpha, 120);
}

// A batch that only stops leaves the panel's target at 0.
TEST_F(ParserTest, ABatchWithoutTextLeavesThePanelFadingOut) {
    run.script("a.ini", "1 0=stop\n");
    run.start("a.ini");
    run.frame();
    ExpectPanel(NewestPanel(), 0, 312, 800, 168, 0);
}

TEST_F(ParserTest, BadLinesAreSilentAndLetTheBatchGoOn) {
    std::string huge = "wyb 2";
    for (int i = 0; i < 5000; ++i) huge += " w" + std::to_string(i);
    std::string forms = "nothing";
    for (int i = 0; i < 1000; ++i) forms += " >getStr v >rand 1 9 >getGlVal n";
    const std::string kBad[] = {
        "nonsense words here", "   \t  ", "SETB 4",       "setb4", ">", ">>getStr x", forms, "rand", "rand 5",
        "opt 99999999999",     "opt -1",  "\x01\x7f\xff",
    };
    std::string lines;
    int index = 0;
    for (const std::string& bad : kBad) lines += "1 " + std::to_string(index++) + "=" + bad + "\n";
    lines += "1 50=" + huge + "\n";
    run.script("bad.ini", lines);
    run.start("bad.ini");
    run.frame();
    EXPECT_EQ(p.state, PARSER_CHOICE);
    EXPECT_EQ(p.optionLines, (std::vector<int>{50}));
    ASSERT_EQ(Dialog::choice.opts.size(), 1u);
    EXPECT_EQ(Dialog::choice.opts[0].text, huge.substr(6));
    EXPECT_EQ(p.node, 1);
}

}  // namespace
