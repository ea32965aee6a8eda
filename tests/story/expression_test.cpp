// tests/story/expression_test.cpp
// The expression pass: which '>' forms are replaced, by what, and where the
// scan goes on afterwards. Lines start with a word that is no command, so
// only the pass itself changes the tokens.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "story/Parser.h"
#include "story/game.h"
#include "support/ScriptHarness.h"

namespace {

// Copies the parser's tokens into a vector so a whole line can be compared, and printed on a
// mismatch, in one EXPECT_EQ. It reads only count() and operator[], so the spacing between tokens
// is checked elsewhere, through getText.
std::vector<std::string> Tokens(const Parser& p) {
    std::vector<std::string> tokens;
    for (int i = 0; i < p.tokens.count(); ++i) tokens.push_back(p.tokens[i]);
    return tokens;
}

// Each test gets fresh stores from the harness. SetUp then fills the story store db and the global
// store dbGlobal. The names gold, two and score exist in both stores with different values, so
// every expected token shows which store a form read.
struct ExpressionTest : ::testing::Test {
    ScriptHarness run;  // fresh stores
    Parser p;

    void SetUp() override {
        db.setStr("gold", "12");
        db.setStr("two", "two words");
        db.setStr("tabbed", "a\tb");
        // The value of r begins with a form and the value of later has a form after its first
        // word. Together they show which words of an inserted value are scanned again.
        db.setStr("r", ">rand 1 5");
        db.setStr("later", "a >getGlVal score");
        db.setStr("b", "B");
        // score is 99 in the story store and 7 in the global one, and the table expects 7 for
        // >getVal as well as for >getGlVal.
        db.setVal("score", 99);
        dbGlobal.setStr("gold", "g12");
        dbGlobal.setStr("two", "global words");
        dbGlobal.setVal("score", 7);
        // A negative global value checks that the sign comes through as the single token "-5".
        dbGlobal.setVal("neg", -5);
    }
};

// One input line and the exact tokens the pass must leave. An empty vector means the line yields
// no tokens at all.
struct LineCase {
    const char* line;
    std::vector<std::string> tokens;
};

const LineCase kLines[] = {
    {"x You have >getStr gold coins.", {"x", "You", "have", "12", "coins."}},
    {"x You have >getStr none coins.", {"x", "You", "have", "coins."}},
    {"x You have >getGlStr gold coins.", {"x", "You", "have", "g12", "coins."}},
    {"x >getGlStr two end", {"x", "global", "words", "end"}},
    {"x >getStr two end", {"x", "two", "words", "end"}},
    {"x >getStr tabbed", {"x", "a", "b"}},
    {"x >getVal score", {"x", "7"}},  // the global store, not the story's 99
    {"x >getGlVal score", {"x", "7"}},
    {"x >getGlVal neg >getVal none", {"x", "-5", "0"}},
    {"x >getVal", {"x", "0"}},
    {"x >getStr", {"x"}},
    {"x >getStr none >getStr b", {"x", ">getStr", "b"}},  // passed over behind an empty value
    {"x >getStr b >getStr b", {"x", "B", "B"}},
    {"x >getStr r", {"x", ">rand", "1", "5"}},  // a value's first word is not scanned again
    {"x >getStr later", {"x", "a", "7"}},       // its further words are
    {"x >rand 3 3", {"x", ">rand", "3", "3"}},
    {"x >rand 1", {"x", ">rand", "1"}},
    {"x >rand", {"x", ">rand"}},
    {"x >Rand 1 5 >getstr gold >foo", {"x", ">Rand", "1", "5", ">getstr", "gold", ">foo"}},
    {"x > getStr gold", {"x", ">", "getStr", "gold"}},
    {"   \t  ", {}},
    {">getStr none x y", {"x", "y"}},  // the word after the name becomes the command word
};

// No row may end the batch (parse returns false), and each must leave exactly its tokens. The line
// is streamed with every failure so the failing row can be found in the loop.
TEST_F(ExpressionTest, EachLineBecomesItsTokens) {
    for (const LineCase& c : kLines) {
        EXPECT_FALSE(p.parse(c.line)) << c.line;
        EXPECT_EQ(Tokens(p), c.tokens) << c.line;
    }
}

// The form, its name and the whitespace after the name become the value plus one space, while the
// text before the form keeps its own separators. For example, "score  b " becomes "7 b ", and an
// empty value leaves "have  coins." with two spaces.
TEST_F(ExpressionTest, ReplacementsKeepTheLinesOwnSpacing) {
    const char* kTexts[][2] = {
        {"x You have >getStr gold coins.", "x You have 12 coins."},
        {"x You have >getStr none coins.", "x You have  coins."},
        {"x  a\t>getVal score  b ", "x  a\t7 b "},
        {"x >getGlVal score", "x 7 "},
    };
    for (auto& c : kTexts) {
        p.parse(c[0]);
        EXPECT_EQ(p.tokens.getText(), c[1]) << c[0];
    }
}

// Each set holds every value the 400 draws must produce and no other. By the table, "0 2" never
// gives 2, "1 7" gives 1 to 6, the reversed "5 1" gives 5 to 8, and "-3 -1" gives -3 and -2.
TEST_F(ExpressionTest, RandStaysWithinItsBounds) {
    struct Bounds {
        const char* line;
        std::set<int> values;
    };
    const Bounds kBounds[] = {
        {"x >rand 0 2", {0, 1}},
        {"x >rand 1 7", {1, 2, 3, 4, 5, 6}},
        {"x >rand 5 1", {5, 6, 7, 8}},
        {"x >rand -3 -1", {-3, -2}},
    };
    // A fixed seed makes the draws repeat from run to run, so a missing or stray value fails the
    // same way each time.
    srand(1);
    for (const Bounds& b : kBounds) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            p.parse(b.line);
            // Every draw must replace all three words, the form and both bounds, with a single
            // number.
            ASSERT_EQ(p.tokens.count(), 2) << b.line;
            seen.insert(p.tokens.val(1));
        }
        EXPECT_EQ(seen, b.values) << b.line;
    }
}

// The bounds are the int extremes, a reversed extreme pair and 99999999999, which is outside int
// range. The check is that token 1 round-trips through val() and to_string unchanged, so it is a
// plain decimal integer.
TEST_F(ExpressionTest, HugeRandBoundsGiveANumberWithoutTrapping) {
    for (const char* line : {"x >rand -2147483648 2147483647", "x >rand 2147483647 -2147483648",
                             "x >rand 0 -2147483648", "x >rand 99999999999 1"}) {
        p.parse(line);
        ASSERT_EQ(p.tokens.count(), 2) << line;
        EXPECT_EQ(p.tokens[1], std::to_string(p.tokens.val(1))) << line;
    }
}

// At token zero the replaced value's first word runs as the command. "seta" ends the batch, turns
// the parser off and leaves it busy. With "jump", the words after the name become setb's argument,
// so the node is 6.
TEST_F(ExpressionTest, AFormAtTokenZeroSuppliesTheCommandWord) {
    db.setStr("cmd", "seta");
    EXPECT_TRUE(p.parse(">getStr cmd")) << "the value's command ran and ended the batch";
    EXPECT_EQ(p.state, PARSER_OFF);
    EXPECT_TRUE(p.busy);
    p.busy = false;
    db.setStr("jump", "setb");
    EXPECT_TRUE(p.parse(">getStr jump 6"));
    EXPECT_EQ(p.node, 6);
    EXPECT_TRUE(p.parse(">getStr none setb 8")) << "an empty value lets the next word command";
    EXPECT_EQ(p.node, 8);
}

// The store maps are counted directly after all four read forms name an absent "ghost", so a read
// that created an entry would show up here.
TEST_F(ExpressionTest, ReadingAMissingNameAddsNothingToTheStores) {
    p.parse("x >getStr ghost >getVal ghost >getGlStr ghost >getGlVal ghost");
    EXPECT_EQ(db.strs.count("ghost"), 0u);
    EXPECT_EQ(db.vals.count("ghost"), 0u);
    EXPECT_EQ(dbGlobal.strs.count("ghost"), 0u);
    EXPECT_EQ(dbGlobal.vals.count("ghost"), 0u);
}

// Each pair of forms is four words and becomes two tokens, so 1 + 2000 × 2 = 4001 tokens. Token 1
// is the first gold value and token 4000 the last global score.
TEST_F(ExpressionTest, ALineOfThousandsOfFormsIsEvaluatedWhole) {
    std::string line = "x";
    for (int i = 0; i < 2000; ++i) line += " >getStr gold >getGlVal score";
    p.parse(line);
    ASSERT_EQ(p.tokens.count(), 4001);
    EXPECT_EQ(p.tokens[1], "12");
    EXPECT_EQ(p.tokens[4000], "7");
}

}  // namespace
