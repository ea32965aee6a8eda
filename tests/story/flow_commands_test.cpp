// tests/story/flow_commands_test.cpp
// The flow and choice commands, one line at a time: the fields each leaves
// for the next batch or the reader, and whether it ends the batch. Every
// line starts from node 4, line 3, a text page with a wait of 7 left.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "scene/Choice.h"
#include "story/Dialog.h"
#include "story/Parser.h"
#include "story/game.h"
#include "support/ScriptHarness.h"

namespace {

// One flow line and the fields it must leave. ends is parse's return value, and line_ is the
// expected parser line, distinct from the text field line. busy is an int so rows stay short.
struct After {
    const char* line;
    bool ends;
    int state, node, line_, busy;
    float delay;
};

// Short aliases so each row of kAfter fits on one line.
const int TEXT = PARSER_TEXT, OFF = PARSER_OFF;

// x = 1, big = INT_MAX, and the variable named "7" = -1 (so position -1
// falls on the token that names it).
const After kAfter[] = {
    {"w8 25", true, TEXT, 4, 4, true, 25},
    {"w8", true, TEXT, 4, 4, true, 0},
    {"w8 -5", true, TEXT, 4, 4, true, -5},
    {"w8 2.9", true, TEXT, 4, 4, true, 2},
    {"stop", true, TEXT, 4, 100, false, 7},
    {"stop 12 extra", true, TEXT, 4, 100, false, 7},
    {"seti 7", false, TEXT, 4, 6, true, 0},
    {"seti", false, TEXT, 4, -1, true, 0},
    {"seti -2147483648", false, TEXT, 4, INT_MAX, true, 0},
    {"setb 5", true, TEXT, 5, 0, true, 0},
    {"setb", true, TEXT, 0, 0, true, 0},
    {"rand 4", false, TEXT, 4, 3, false, 7},
    {"rand", false, TEXT, 4, 3, false, 7},
    {"switchi x 10 20 30", false, TEXT, 4, 19, true, 0},
    {"switchi none 10 20 30", false, TEXT, 4, 9, true, 0},
    {"switchi big 10", false, TEXT, 4, -1, true, 0},
    {"switch x 10 20 30", true, TEXT, 20, 0, true, 0},
    {"switch 7 10 20 30", true, TEXT, 7, 0, true, 0},
    {"switch big 10 20", true, TEXT, 0, 0, true, 0},
    {"switch", true, TEXT, 0, 0, true, 0},
    {"if val x 1 3 4", true, TEXT, 3, 0, true, 0},
    {"if val x 2 3 4", true, TEXT, 4, 0, true, 0},
    {"if val x 2 3", true, TEXT, 0, 0, true, 0},
    {"if val x 2 1 2 3", true, TEXT, 1, 0, true, 0},
    {"if val x 1 1 2 3", true, TEXT, 2, 0, true, 0},
    {"if val x 0 1 2 3", true, TEXT, 3, 0, true, 0},
    {"if val x 1x 3 4", true, TEXT, 3, 0, true, 0},
    {"if str x 1 3 4", true, TEXT, 3, 0, true, 0},
    {"if str x 01 3 4", true, TEXT, 4, 0, true, 0},
    {"if str x 10 1 2 3", true, TEXT, 1, 0, true, 0},    // "1" is a prefix of "10": less
    {"if str big 10 1 2 3", true, TEXT, 3, 0, true, 0},  // "2147483647" after "10"
    {"if str big 9 1 2 3", true, TEXT, 1, 0, true, 0},
    {"if str x \xe9 1 2 3", true, TEXT, 1, 0, true, 0},  // bytes compare unsigned
    {"if Str x 1 3 4", true, TEXT, 3, 0, true, 0},       // any other mode: integers
    {"if", true, TEXT, 0, 0, true, 0},
    {"ifi val x 1 8 9", false, TEXT, 4, 7, true, 0},
    {"ifi val x 5 8", false, TEXT, 4, -1, true, 0},
    {"ifi val x 5 8 9 10 11", false, TEXT, 4, 7, true, 0},
    {"seta", true, OFF, 4, 3, true, 0},
    {"quit", false, TEXT, 4, 3, false, 7},
    {"opt 1", false, TEXT, 4, 3, false, 7},
};

// The fixture uses the harness's own parser, so the script-running tests below share it with
// run.frame().
struct FlowTest : ::testing::Test {
    ScriptHarness run;
    Parser& p = run.parser();

    void SetUp() override {
        db.setVal("x", 1);
        db.setVal("big", INT_MAX);
        db.setVal("7", -1);
        // reset runs after seeding so the first row starts from the same fields as every later
        // row.
        reset();
    }
    void reset() {
        p.state = PARSER_TEXT;
        p.node = 4;
        p.line = 3;
        p.busy = false;
        p.delay = 7;
    }
};

TEST_F(FlowTest, EachCommandLeavesItsFields) {
    for (const After& a : kAfter) {
        // Each row starts afresh, so no field carries over from the previous command.
        reset();
        // ends is true for the commands that stop the batch: waits, stop, jumps to another node,
        // switch, if and seta. It is false for seti, switchi, ifi, rand without a batch, quit and
        // opt.
        EXPECT_EQ(p.parse(a.line), a.ends) << a.line;
        EXPECT_EQ(p.state, a.state) << a.line;
        // Node examples: "switch x 10 20 30" with x = 1 takes the entry at index 1, which is 20.
        // Under "if val x 2 1 2 3", x below, equal to and above 2 picks 1, 2 and 3. With two
        // targets the first means equal and the second otherwise, and a missing target gives 0.
        EXPECT_EQ(p.node, a.node) << a.line;
        // Line examples: the in-node jumps store one less than their target, so "seti 7" leaves 6.
        // "switchi none 10 20 30" reads 0, takes 10 and leaves 9. A missing target leaves -1, as
        // with "seti" or "ifi val x 5 8" where 1 < 5 picks the absent second entry.
        EXPECT_EQ(p.line, a.line_) << a.line;
        EXPECT_EQ(p.busy, (bool)a.busy) << a.line;
        // Delay examples: "w8 2.9" keeps 2, so the fraction is dropped. A bare "w8" gives 0, and a
        // negative wait is kept as given.
        EXPECT_FLOAT_EQ(p.delay, a.delay) << a.line;
    }
    // The quit row clears engine.running, so it is set back for the tests that follow.
    engine.running = true;
}

// setb from an open choice switches to a text page, while the other node jumps leave the choice
// state as it was.
TEST_F(FlowTest, GotoNodeLeavesAChoiceForATextPage) {
    p.state = PARSER_CHOICE;
    EXPECT_TRUE(p.parse("setb 9"));
    EXPECT_EQ(p.state, PARSER_TEXT);
    p.state = PARSER_CHOICE;
    for (const char* keeps : {"rand 5 6", "switch x 1 2", "if val x 1 3"}) {
        EXPECT_TRUE(p.parse(keeps)) << keeps;
        EXPECT_EQ(p.state, PARSER_CHOICE) << keeps;
    }
}

TEST_F(FlowTest, RandomNodeIsOneOfTheCandidates) {
    srand(3);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        reset();
        EXPECT_TRUE(p.parse("rand 4 9"));
        seen.insert(p.node);
        EXPECT_EQ(p.line, 0);
        EXPECT_TRUE(p.busy);
    }
    EXPECT_EQ(seen, (std::set<int>{4, 9}));
    for (int i = 0; i < 200; ++i) {
        p.parse("rand 1 2 3 4 5");
        seen.insert(p.node);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 9}));
}

TEST_F(FlowTest, QuitClearsTheRunningFlagAndTheBatchGoesOn) {
    run.script("q.ini", "1 0=quit\n1 1=wyb 2 still\n");
    run.start("q.ini");
    run.frame();
    EXPECT_FALSE(engine.running);
    EXPECT_EQ(p.optionLines, (std::vector<int>{1}));
}

// The first option line drops the old optionLines (77), opens the choice, clears busy and delay,
// and takes its text raw after the number. "wyb 6" has no text and adds no option but its line is
// still listed. The last option's value is 2, its place among option lines, not among options.
TEST_F(FlowTest, FirstOptionLineOpensAChoiceAndLaterOnesAddToIt) {
    p.line = 2;
    p.delay = 5;
    p.busy = true;
    p.optionLines = {77};
    EXPECT_FALSE(p.parse("wyb 5 Go  left "));
    EXPECT_EQ(p.state, PARSER_CHOICE);
    EXPECT_FALSE(p.busy);
    EXPECT_FLOAT_EQ(p.delay, 0);
    EXPECT_EQ(p.optionLines, (std::vector<int>{2}));
    ASSERT_EQ(Dialog::choice.opts.size(), 1u);
    EXPECT_EQ(Dialog::choice.opts[0].text, "Go  left ") << "the line's own spacing";
    EXPECT_EQ(Dialog::choice.opts[0].value, 0);
    p.line = 3;
    p.delay = 6;
    p.busy = true;
    p.parse("wyb 6");
    p.line = 4;
    p.parse("wyb >getVal x right");
    EXPECT_TRUE(p.busy) << "a further option line leaves the batch's fields";
    EXPECT_FLOAT_EQ(p.delay, 6);
    EXPECT_EQ(p.optionLines, (std::vector<int>{2, 3, 4}));
    ASSERT_EQ(Dialog::choice.opts.size(), 2u);
    EXPECT_EQ(Dialog::choice.opts[1].text, "right");
    EXPECT_EQ(Dialog::choice.opts[1].value, 2);
}

// With option lines {2, 3, 4} only 0 to 2 are taken: "opt 3" and "opt -1" keep 1, and a bare "opt"
// reads 0. Once busy is set, "opt 0" changes nothing.
TEST_F(FlowTest, SelectOnlyWithinAnOpenChoiceWithNoBatchDue) {
    p.state = PARSER_CHOICE;
    p.optionLines = {2, 3, 4};
    struct Case {
        const char* line;
        unsigned selected;
    };
    const Case kCases[] = {{"opt 1", 1}, {"opt 3", 1}, {"opt -1", 1}, {"opt", 0}, {"opt 2", 2}};
    for (const Case& c : kCases) {
        EXPECT_FALSE(p.parse(c.line)) << c.line;
        EXPECT_EQ(p.selected, c.selected) << c.line;
    }
    p.busy = true;
    p.parse("opt 0");
    EXPECT_EQ(p.selected, 2u);
}

// The harness writes b.ini first so npc has a script to load. Jumping to another file empties both
// the page and the pending text before the node is set. A bare "npc" leaves an empty script name
// and node 0.
TEST_F(FlowTest, GotoFileEmptiesThePageAndTakesTheNodeAfterLoading) {
    run.script("b.ini", "3 0=stop\n");
    Dialog::dial.SetText("old page", false);
    p.pending = "collected";
    EXPECT_TRUE(p.parse("npc b.ini 3"));
    EXPECT_EQ(p.scriptName, "b.ini");
    EXPECT_EQ(Dialog::dial.GetText(), "");
    EXPECT_EQ(p.pending, "");
    EXPECT_EQ(p.node, 3);
    EXPECT_EQ(p.line, -1);
    EXPECT_EQ(p.state, PARSER_TEXT);
    EXPECT_TRUE(p.busy);
    EXPECT_TRUE(p.parse("npc"));
    EXPECT_EQ(p.scriptName, "");
    EXPECT_EQ(p.node, 0);
}

// setb 3 ends node 5's batch after "jumping ", so "str never" is not reached. The page keeps both
// the text set before and the text from the jumping batch, and the next frame appends node 3's
// text.
TEST_F(FlowTest, NodeJumpsKeepTheCollectedTextOnThePage) {
    run.script("j.ini", "5 0=str jumping \n5 1=setb 3\n5 2=str never \n3 0=str arrived\n3 1=stop\n");
    run.start("j.ini", 5);
    Dialog::dial.SetText("kept ", false);
    run.frame();
    EXPECT_EQ(p.node, 3);
    EXPECT_EQ(run.page(), "kept jumping ") << "the jumping batch's own text";
    run.frame();
    EXPECT_EQ(run.page(), "kept jumping arrived");
}

}  // namespace
