// tests/scene/choice_test.cpp
// The option selector: stepping and wrapping, marking and confirming, the
// strip boundaries, and what is shown at each step.
#include "scene/Choice.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"
#include "support/GlTest.h"
#include "support/TempDataDir.h"

namespace {

// Click x positions, one inside each region the boundary test pins down: the left strip ends at
// 191, the middle runs from 192 to 608, and the right strip starts at 609.
const int LEFT = 100, MIDDLE = 400, RIGHT = 700;

struct ChoiceTest : ::testing::Test {
    FakeClock clock{1000};
    Choice choice;

    // The values 10 to 12 differ from the indexes, so selected is checked as an index (0 north, 1
    // south, 2 east) and never as a value.
    void addThree() {
        choice.addOpt(10, "north");
        choice.addOpt(11, "south");
        choice.addOpt(12, "east");
    }
};

TEST_F(ChoiceTest, StartsClosedWithNothingToShow) {
    // A default Choice is closed and has no options; its text box spans x 200 to 599, inside the
    // middle region, and uses a shadowed style.
    EXPECT_EQ(choice.state, CHOICE_DONE);
    EXPECT_TRUE(choice.opts.empty());
    EXPECT_EQ(choice.selected, 0);
    EXPECT_EQ(choice.imgLeft.texture, 0u);
    EXPECT_EQ(choice.text.x, 200);
    EXPECT_EQ(choice.text.y, 8);
    EXPECT_EQ(choice.text.w, 400);
    EXPECT_EQ(choice.text.h, 464);
    EXPECT_TRUE(choice.text.shadow);
    EXPECT_EQ(choice.text.color[0], 255);
    EXPECT_EQ(choice.text.shadowColor[0], 32);
    EXPECT_EQ(choice.text.shadowColor[3], 255);
    // A click on a closed choice must not reopen it.
    choice.click(MIDDLE, 100);
    EXPECT_EQ(choice.state, CHOICE_DONE);
}

TEST_F(ChoiceTest, FirstOptionOpensTheChoiceAndRevealsLetterByLetter) {
    choice.addOpt(7, "north");
    EXPECT_EQ(choice.state, CHOICE_BROWSE);
    EXPECT_EQ(choice.text.GetText(), "north");
    // Only the first option starts a reveal, so the text is not yet ready right after it is added.
    EXPECT_FALSE(choice.text.IsTextReady());
    choice.addOpt(8, "south");
    EXPECT_EQ(choice.text.GetText(), "north") << "later options only append";
    ASSERT_EQ(choice.opts.size(), 2u);
    EXPECT_EQ(choice.opts[1].value, 8);
    EXPECT_EQ(choice.opts[1].text, "south");
}

TEST_F(ChoiceTest, ArrowsStepAndWrapBothWays) {
    addThree();
    struct Step {
        int x;
        int selected;
        const char* shown;
    };
    // From index 0, three right clicks step to 1, then 2, then wrap to 0; the left clicks then
    // wrap back to 2 and step to 1.
    const Step kSteps[] = {
        {RIGHT, 1, "south"}, {RIGHT, 2, "east"}, {RIGHT, 0, "north"}, {LEFT, 2, "east"}, {LEFT, 1, "south"},
    };
    for (const Step& s : kSteps) {
        // The y value 240 is well inside the screen, so only x decides the region.
        choice.click(s.x, 240);
        EXPECT_EQ(choice.selected, s.selected) << s.x;
        EXPECT_EQ(choice.text.GetText(), s.shown) << s.x;
        EXPECT_TRUE(choice.text.IsTextReady()) << "a stepped option is shown whole";
        EXPECT_EQ(choice.state, CHOICE_BROWSE);
    }
}

TEST_F(ChoiceTest, MiddleMarksThenConfirmsAndKeepsTheOptions) {
    addThree();
    // Row 0 is still on the screen, so these clicks count.
    choice.click(RIGHT, 0);
    // The first middle click marks the option and shows it whole in brackets; the second confirms
    // it and leaves the index, the options and the text as they were.
    choice.click(MIDDLE, 0);
    EXPECT_EQ(choice.state, CHOICE_MARKED);
    EXPECT_EQ(choice.text.GetText(), "[south]");
    EXPECT_TRUE(choice.text.IsTextReady());
    choice.click(MIDDLE, 0);
    EXPECT_EQ(choice.state, CHOICE_DONE);
    EXPECT_EQ(choice.selected, 1);
    EXPECT_EQ(choice.opts.size(), 3u);
    EXPECT_EQ(choice.text.GetText(), "[south]");
    choice.click(LEFT, 0);
    EXPECT_EQ(choice.selected, 1) << "a confirmed choice ignores clicks";
}

TEST_F(ChoiceTest, AStripClickUnmarksSoTheNextMiddleClickMarksAgain) {
    addThree();
    // This marks north at index 0; the right-strip click then steps to south and drops the mark,
    // so the text is shown without brackets.
    choice.click(MIDDLE, 0);
    choice.click(RIGHT, 0);
    EXPECT_EQ(choice.state, CHOICE_BROWSE);
    EXPECT_EQ(choice.text.GetText(), "south");
    choice.click(MIDDLE, 0);
    EXPECT_EQ(choice.state, CHOICE_MARKED);
}

TEST_F(ChoiceTest, SingleOptionStripClickUnmarksInPlace) {
    // With one option, stepping wraps back to index 0, so the strip click only removes the mark.
    choice.addOpt(0, "only");
    choice.click(MIDDLE, 0);
    choice.click(LEFT, 0);
    EXPECT_EQ(choice.selected, 0);
    EXPECT_EQ(choice.state, CHOICE_BROWSE);
    EXPECT_EQ(choice.text.GetText(), "only");
}

TEST_F(ChoiceTest, StripBoundariesAndOffScreenClicks) {
    struct Edge {
        int x;
        int y;
        int selected;
        int state;
    };
    // Each row starts from a fresh three-option choice at index 0. A left-strip click wraps to 2,
    // a right-strip click steps to 1 and a middle click marks 0. An x below 0 or at 800, or a y
    // below 0, leaves the choice untouched, while y 600, past the bottom, is still accepted.
    const Edge kEdges[] = {
        {191, 0, 2, CHOICE_BROWSE},                                 // left strip: back, wrapping
        {192, 0, 0, CHOICE_MARKED},                                 // middle
        {608, 0, 0, CHOICE_MARKED},                                 // middle
        {609, 0, 1, CHOICE_BROWSE},                                 // right strip
        {799, 0, 1, CHOICE_BROWSE},  {191, 600, 2, CHOICE_BROWSE},  // below the screen still counts
        {-1, 0, 0, CHOICE_BROWSE},                                  // ignored
        {800, 0, 0, CHOICE_BROWSE},                                 // ignored
        {400, -1, 0, CHOICE_BROWSE},                                // ignored
    };
    for (const Edge& e : kEdges) {
        // A new Choice for each row keeps clicks from one edge case from carrying into the next.
        Choice fresh;
        fresh.addOpt(0, "a");
        fresh.addOpt(1, "b");
        fresh.addOpt(2, "c");
        fresh.click(e.x, e.y);
        EXPECT_EQ(fresh.selected, e.selected) << e.x << "," << e.y;
        EXPECT_EQ(fresh.state, e.state) << e.x << "," << e.y;
    }
}

TEST_F(ChoiceTest, EmptyOptionTextShowsNothingThenBracketsAlone) {
    // Marking wraps the text in brackets even when that text is empty.
    choice.addOpt(0, "");
    EXPECT_EQ(choice.state, CHOICE_BROWSE);
    EXPECT_EQ(choice.text.GetText(), "");
    choice.click(MIDDLE, 0);
    EXPECT_EQ(choice.text.GetText(), "[]");
}

TEST_F(ChoiceTest, AddingToAConfirmedChoiceLeavesItDone) {
    choice.addOpt(0, "a");
    choice.click(MIDDLE, 0);
    choice.click(MIDDLE, 0);
    // An option can still be appended after confirming, but the choice stays closed and keeps
    // ignoring clicks.
    choice.addOpt(1, "b");
    EXPECT_EQ(choice.state, CHOICE_DONE);
    EXPECT_EQ(choice.opts.size(), 2u);
    choice.click(RIGHT, 0);
    EXPECT_EQ(choice.selected, 0);
}

TEST_F(ChoiceTest, ClearDropsEverythingAndCloses) {
    addThree();
    choice.click(RIGHT, 0);
    // clear empties the options and the text, resets the index and closes the choice, after which
    // addOpt opens it as on first use.
    choice.clear();
    EXPECT_EQ(choice.state, CHOICE_DONE);
    EXPECT_TRUE(choice.opts.empty());
    EXPECT_EQ(choice.selected, 0);
    EXPECT_EQ(choice.text.GetText(), "");
    choice.addOpt(5, "again");
    EXPECT_EQ(choice.state, CHOICE_BROWSE) << "a cleared choice opens again";
}

TEST_F(ChoiceTest, NextAndPrevOnAnEmptyListDoNothing) {
    choice.next();
    choice.prev();
    EXPECT_EQ(choice.selected, 0);
    int w = 0, h = 0;
    // The button size of 192 by 480 matches the strip width that puts the left boundary between x
    // 191 and 192.
    choice.GetButtonDim(w, h);
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(choice.GetButtonW(), 192);
    EXPECT_EQ(choice.GetButtonH(), 480);
}

struct ChoiceDraw : GlTest {};

TEST_F(ChoiceDraw, DrawsBothStripsAndNothingOnceDone) {
    TempDataDir dir;
    WriteSolidTga("data/left.tga", 192, 480, {255, 0, 0, 255});
    WriteSolidTga("data/right.tga", 192, 480, {0, 0, 255, 255});
    Choice choice;
    choice.imgLeft = engine.LoadIMG("left.tga");
    choice.imgRight = engine.LoadIMG("right.tga");
    choice.addOpt(0, "a");
    choice.print();
    // The left image covers x 0 to 191 and the right one covers the strip that holds x 700; the
    // bottom of the middle, at y 470, is left unpainted.
    EXPECT_EQ(LogicalPixel(10, 200), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(LogicalPixel(700, 200), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(LogicalPixel(400, 470), (Rgba{0, 0, 0, 255})) << "the middle stays free";
    engine.Clear();  // to the engine's clear colour
    // Two middle clicks confirm the choice, after which print draws no strip, so the left pixel
    // keeps the clear colour.
    choice.click(MIDDLE, 0);
    choice.click(MIDDLE, 0);
    choice.print();
    EXPECT_EQ(LogicalPixel(10, 200), (Rgba{0, 128, 255, 255}));
    engine.FreeIMG(choice.imgLeft);
    engine.FreeIMG(choice.imgRight);
}

// A font whose every glyph is a white 16x16 cell, 8x8 on the screen.
TEST_F(ChoiceDraw, DrawsTheShownOptionBetweenTheStrips) {
    TempDataDir dir;
    WriteSolidTga("data/cell.tga", 16, 16, kWhite);
    std::string table;
    // 256 identical lines give every byte value the same 16 by 16 cell of the sheet.
    for (int i = 0; i < 256; i++) table += "0 0 16 16\n";
    dir.write("cells.cfg", table);
    // SetFont prints to stdout; capturing that output keeps it out of the test log.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Text::SetFont("cell.tga", "cells.cfg"));
    testing::internal::GetCapturedStdout();
    Choice choice;
    choice.addOpt(0, "a");
    // SetReady ends the letter-by-letter reveal, so print draws the whole option.
    choice.text.SetReady();
    choice.print();
    // The letter over 200..207, 8..15; its shadow one right and two down.
    EXPECT_EQ(LogicalPixel(203, 11), kWhite);
    // The pixel at (208, 16) is covered only by the shadow, which uses the shadowColor checked in
    // the first test.
    EXPECT_EQ(LogicalPixel(208, 16), (Rgba{32, 32, 32, 255}));
    // x 220 lies past the single 8-pixel letter.
    EXPECT_EQ(LogicalPixel(220, 11), kBlack);
    Text::GlobalQuit();
}

}  // namespace
