// tests/story/dialog_test.cpp
// The dialog box: its set-up, the speaker registry, the line history with
// its colour codes, and the reader's click with its guard, on the test
// clock. Page texts are put into the text box as a batch would leave them.
#include "story/Dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "story/game.h"
#include "support/GlTest.h"
#include "support/ScriptHarness.h"

namespace {

// The history's colour prefix for white text: the byte 0x02 and three digits, one per colour
// channel, "999" when each channel is 255.
const std::string kWhite =
    "\x02"
    "999";

// run is declared before p, so the harness exists when p is bound to its parser; swapping the two
// would bind p to a harness not yet built.
struct DialogTest : ::testing::Test {
    ScriptHarness run;
    Parser& p = run.parser();

    // A text page of node `node`, shown with `text` at the current tick.
    void page(int node, const std::string& text) {
        // An empty script and one frame leave the parser on the given node with its batch run; the
        // text is then put in directly, stamped with the current tick that the click guard counts
        // from.
        run.script("p.ini", "");
        run.start("p.ini", node);
        run.frame();
        Dialog::dial.SetText(text, false);
    }
};

TEST_F(DialogTest, InitSetsUpBothBoxesAndTheInterpretersPointers) {
    EXPECT_EQ(p.text, &Dialog::dial);
    EXPECT_EQ(p.choice, &Dialog::choice);
    const Text& dial = Dialog::dial;
    EXPECT_EQ(dial.x, 8);
    EXPECT_EQ(dial.y, 320);
    EXPECT_EQ(dial.w, 784);
    EXPECT_EQ(dial.h, 152);
    EXPECT_EQ(dial.color[0], 255);
    EXPECT_EQ(dial.shadowColor[0], 0);
    EXPECT_TRUE(dial.shadow);
    const Text& cname = Dialog::cname;
    EXPECT_EQ(cname.x, 32);
    // The name box sits just above the dialog box: 288 + 24 = 312, leaving 8 pixels before 320.
    EXPECT_EQ(cname.y, 288);
    EXPECT_EQ(cname.w, 760);
    EXPECT_EQ(cname.h, 24);
    EXPECT_EQ(cname.color[0], 0);
    EXPECT_EQ(cname.shadowColor[0], 255);
    EXPECT_TRUE(cname.shadow);
    // Set-up registers both option images.
    EXPECT_EQ(srfInfos.count("hud/dial_opt_left.png"), 1u);
    EXPECT_EQ(srfInfos.count("hud/dial_opt_right.png"), 1u);
    EXPECT_EQ(Dialog::getParser(), &Dialog::pars);
}

TEST_F(DialogTest, StartSetsTheNodeWithABatchDue) {
    run.script("s.ini", "");
    Dialog::start("s.ini", 12);
    // start leaves a batch due, so the dialog is both on and busy until a frame runs it.
    EXPECT_TRUE(Dialog::isOn());
    EXPECT_TRUE(Dialog::isBusy());
    EXPECT_EQ(p.node, 12);
    EXPECT_EQ(p.line, 0);
}

TEST_F(DialogTest, AClickWhileABatchIsDueDoesNothingAtAll) {
    page(3, "Hello");
    // With busy set, even a click long after the guard changes neither the text nor the node.
    p.busy = true;
    run.clock.advance(5000);
    Dialog::click(400, 400);
    EXPECT_FALSE(Dialog::dial.IsTextReady());
    EXPECT_EQ(p.node, 3);
}

TEST_F(DialogTest, FirstClickCompletesThePageAndTheGuardHoldsFor250ms) {
    page(3, "Hello");
    run.clock.advance(10);
    Dialog::click(400, 400);
    EXPECT_TRUE(Dialog::dial.IsTextReady());
    EXPECT_EQ(p.node, 3) << "completing does not page on";
    run.clock.advance(240);
    Dialog::click(400, 400);
    EXPECT_EQ(p.node, 3) << "250 ms after the text was set: still guarded";
    // One more millisecond, 251 after the text was set, clears the guard: the click pages on to
    // node 2 with a batch due and records the page as a white entry.
    run.clock.advance(1);
    Dialog::click(400, 400);
    EXPECT_EQ(p.node, 2);
    EXPECT_TRUE(p.busy);
    ASSERT_EQ(Dialog::backlog.size(), 1u);
    EXPECT_EQ(Dialog::backlog.back(), kWhite + "Hello");
}

TEST_F(DialogTest, ARegisteredSpeakerColoursThePageAndNamesTheLine) {
    Dialog::addChar("k", 255, 0, 0, "Anna");
    // A second registration under a taken key is ignored, so the page stays red and named Anna.
    Dialog::addChar("k", 0, 255, 0, "Other");
    page(3, "Hello  there");
    Dialog::setChar("k");
    EXPECT_EQ(Dialog::dial.color[0], 255);
    EXPECT_EQ(Dialog::dial.color[1], 0);
    EXPECT_EQ(Dialog::dial.color[3], 255);
    EXPECT_EQ(run.name(), "Anna");
    EXPECT_TRUE(Dialog::cname.IsTextReady()) << "a registered name shows at once";
    // The entry is the speaker's name, a space and the text with its double space kept, coded
    // "900" for red.
    run.click();
    EXPECT_EQ(Dialog::backlog.back(),
              "\x02"
              "900"
              "Anna Hello  there");
    EXPECT_EQ(Dialog::dial.color[1], 255) << "white again after the page";
    EXPECT_EQ(Dialog::dial.color[2], 255);
    EXPECT_EQ(run.name(), "");
}

TEST_F(DialogTest, AnUnknownSpeakerIsNamedByItsKeyLetterByLetter) {
    page(3, "Hi");
    Dialog::dial.SetColor(10, 20, 30, 255);
    // An unregistered key becomes the name itself, typed out instead of shown at once.
    Dialog::setChar("stranger");
    EXPECT_EQ(run.name(), "stranger");
    EXPECT_FALSE(Dialog::cname.IsTextReady());
    EXPECT_EQ(Dialog::dial.color[0], 10) << "the text colour stays";
}

TEST_F(DialogTest, TheLastSpeakerNamedGivesTheColourAndTheName) {
    Dialog::addChar("a", 255, 0, 0, "A");
    Dialog::addChar("b", 0, 0, 255, "B");
    page(3, "two speak");
    Dialog::setChar("a");
    Dialog::setChar("b");
    run.click();
    EXPECT_EQ(Dialog::backlog.back(),
              "\x02"
              "009"
              "B two speak");
}

TEST_F(DialogTest, HistoryEntriesCarryTheColourDigitsOfTheText) {
    struct Colour {
        unsigned char r, g, b;
        const char* digits;
    };
    // Neighbouring values sit on either side of a digit step: 28 gives 0 and 29 gives 1, 56 gives
    // 1 and 57 gives 2, 254 gives 8 and 255 gives 9. The alpha of 17 plays no part.
    const Colour kColours[] = {
        {255, 128, 28, "940"}, {29, 56, 254, "118"}, {29, 57, 254, "128"}, {0, 0, 0, "000"}};
    for (const Colour& c : kColours) {
        Dialog::dial.SetColor(c.r, c.g, c.b, 17);
        Dialog::addBacklog("line");
        EXPECT_EQ(Dialog::backlog.back(), std::string("\x02") + c.digits + "line") << c.digits;
    }
    Dialog::addBacklog(
        "\x02"
        "123coded");
    EXPECT_EQ(Dialog::backlog.back(),
              "\x02"
              "123coded")
        << "no second code";
    size_t before = Dialog::backlog.size();
    // An empty line adds nothing.
    Dialog::addBacklog("");
    EXPECT_EQ(Dialog::backlog.size(), before);
}

TEST_F(DialogTest, TheHistoryKeepsTheNewestHundredLines) {
    for (int i = 1; i <= 105; ++i) Dialog::addBacklog("line " + std::to_string(i));
    ASSERT_EQ(Dialog::getBacklog().size(), 100u);
    EXPECT_EQ(Dialog::getBacklog().front(), kWhite + "line 6");
    EXPECT_EQ(Dialog::getBacklog().back(), kWhite + "line 105");
}

TEST_F(DialogTest, AnEmptyPageWithNoNameAddsNoEntry) {
    page(3, "");
    // Even without an entry, the click pages on to node 2.
    run.click();
    EXPECT_TRUE(Dialog::backlog.empty());
    EXPECT_EQ(p.node, 2);
}

TEST_F(DialogTest, AChoiceIsSteppedMarkedConfirmedAndRecorded) {
    run.script("c.ini", "1 0=wyb 5 Go left\n1 1=wyb 6 Go right\n5 0=stop\n6 0=stop\n");
    run.start("c.ini");
    run.frame();
    Dialog::dial.SetText("Which way?", false);
    run.clock.advance(1000);
    // The first click at x 700 only completes the question; the second steps to the second option,
    // and the parser's selection follows.
    Dialog::click(700, 240);
    EXPECT_EQ(Dialog::choice.selected, 0) << "the question is completed first";
    Dialog::click(700, 240);
    EXPECT_EQ(Dialog::choice.selected, 1);
    EXPECT_EQ(p.selected, 1u);
    // The first click at x 400 marks the option without recording it; the colour and name set next
    // show what the confirming click keeps.
    Dialog::click(400, 240);
    EXPECT_EQ(Dialog::choice.state, CHOICE_MARKED);
    EXPECT_TRUE(Dialog::backlog.empty());
    Dialog::dial.SetColor(0, 255, 0, 255);
    Dialog::cname.SetText("name", false);
    // Confirming records the option text in the dialog's current colour, green here as "090",
    // jumps to that option's target node 6 and returns the parser to text.
    Dialog::click(400, 240);
    ASSERT_EQ(Dialog::backlog.size(), 1u);
    EXPECT_EQ(Dialog::backlog.back(),
              "\x02"
              "090"
              "Go right");
    EXPECT_EQ(p.node, 6);
    EXPECT_EQ(p.state, PARSER_TEXT);
    EXPECT_EQ(run.name(), "name") << "the choice path leaves the name box";
    EXPECT_EQ(Dialog::dial.color[0], 0) << "and the text colour";
}

TEST_F(DialogTest, ASelectCommandIsOverruledByTheShownOption) {
    // opt 2 selects the third option while the batch runs.
    run.script("c.ini", "1 0=wyb 5 a\n1 1=wyb 6 b\n1 2=wyb 7 c\n1 3=opt 2\n");
    run.start("c.ini");
    run.frame();
    EXPECT_EQ(p.selected, 2u);
    // The first click sets the selection back to the shown option 0, and the second confirms it,
    // going to node 5.
    run.click();
    EXPECT_EQ(p.selected, 0u);
    run.click();
    EXPECT_EQ(p.node, 5);
}

TEST_F(DialogTest, AChoiceOfOptionLinesWithoutTextPagesOnWithoutAnEntry) {
    run.script("c.ini", "1 0=wyb 5\n5 0=stop\n");
    run.start("c.ini");
    run.frame();
    // An option line without text leaves the choice done at once.
    EXPECT_EQ(Dialog::choice.state, CHOICE_DONE);
    run.click();
    EXPECT_TRUE(Dialog::backlog.empty());
    EXPECT_EQ(p.node, 5);
}

TEST_F(DialogTest, RegistryAndHistoryEmptyOnlyWhenAsked) {
    Dialog::addChar("k", 1, 2, 3, "K");
    Dialog::addBacklog("x");
    Dialog::delChar("k");
    // Removing an absent key does nothing.
    Dialog::delChar("never there");
    EXPECT_TRUE(Dialog::charInfo.empty());
    Dialog::addChar("k", 4, 5, 6, "K2");
    EXPECT_EQ(Dialog::charInfo.at("k").r, 4) << "a removed key registers anew";
    // Only clear empties the registry and the history.
    Dialog::clear();
    EXPECT_TRUE(Dialog::charInfo.empty());
    EXPECT_TRUE(Dialog::backlog.empty());
}

struct DialogDraw : GlTest {};

TEST_F(DialogDraw, DrawsTheChoiceOnlyWhileTheDialogIsOn) {
    ScriptHarness run;
    run.dir.write("hud/left.tga", "");  // makes the directory
    // The left option image is a solid red 192 by 480 picture, so any pixel it covers reads red.
    WriteSolidTga("data/hud/left.tga", 192, 480, {255, 0, 0, 255});
    Dialog::choice.imgLeft = engine.LoadIMG("hud/left.tga");
    run.script("c.ini", "1 0=wyb 5 a\n");
    // Before the dialog starts, print draws nothing and the sampled pixel stays black.
    Dialog::print();
    EXPECT_EQ(LogicalPixel(10, 200), (Rgba{0, 0, 0, 255})) << "no dialog: nothing drawn";
    run.start("c.ini");
    run.frame();
    Dialog::print();
    EXPECT_EQ(LogicalPixel(10, 200), (Rgba{255, 0, 0, 255}));
    engine.FreeIMG(Dialog::choice.imgLeft);
}

// A conversation written as a script: speakers, text, a page-on, a choice.
TEST_F(DialogTest, AScriptedConversationShowsRecordsAndBranches) {
    // The gold string feeds the >getStr gold token in the second line of node 3.
    db.setStr("gold", "12");
    Dialog::addChar("anna", 255, 0, 0, "Anna");
    run.script("talk.ini",
               "3 0=say anna Hello  there \n"
               "3 1=str  You have >getStr gold coins.\n"
               "3 2=stop\n"
               "2 0=str Which way?\n"
               "2 1=wyb 7 Left\n"
               "2 2=wyb 8 Right\n"
               "8 0=say bob Hi\n");
    run.start("talk.ini", 3);
    run.frame();
    // The say and str lines of node 3 join into one page, and anna's registration gives the red
    // colour and the name Anna.
    EXPECT_EQ(run.page(), "Hello  there You have 12 coins.");
    EXPECT_EQ(run.name(), "Anna");
    EXPECT_EQ(Dialog::dial.color[0], 255);
    EXPECT_EQ(Dialog::dial.color[1], 0);
    run.click();
    EXPECT_EQ(Dialog::backlog.back(),
              "\x02"
              "900"
              "Anna Hello  there You have 12 coins.");
    EXPECT_EQ(run.name(), "");
    // After the stop, the next frame runs node 2 with its question and two options.
    run.frame();
    EXPECT_EQ(run.page(), "Which way?");
    EXPECT_EQ(p.state, PARSER_CHOICE);
    // The click at x 700 steps to Right, the first at x 400 marks it and the second confirms it,
    // recording Right in white.
    run.click(700, 240);
    run.click(400, 240);
    run.click(400, 240);
    EXPECT_EQ(Dialog::backlog.back(), kWhite + "Right");
    run.frame();
    EXPECT_EQ(run.page(), "Hi");
    // bob is not registered, so the key itself is the name, and the entry is "bob Hi" in white.
    EXPECT_EQ(run.name(), "bob");
    run.click();
    EXPECT_EQ(Dialog::backlog.back(), kWhite + "bob Hi");
    EXPECT_EQ(p.node, 7);
}

}  // namespace
