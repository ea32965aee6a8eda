// tests/platform/string_parser_test.cpp
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/StringParser.h"

namespace {

std::vector<std::string> Tokens(const StringParser& p) {
    std::vector<std::string> out;
    // Reads the tokens through operator[] for indices 0 to count() - 1.
    for (int i = 0; i < p.count(); ++i) out.push_back(p[i]);
    return out;
}

using Words = std::vector<std::string>;

}  // namespace

struct SplitCase {
    std::string text;
    const char* delimiters;
    Words tokens;
};

// A token is a run of bytes that are not in the delimiter set. Leading, trailing and repeated
// delimiters give no empty tokens, and quotes, brackets and backslashes are ordinary bytes. A NUL
// byte ends a token even when it is not in the set, and non-ASCII bytes stay inside tokens.
const SplitCase kSplits[] = {
    {"  a \tb  ", " \t", {"a", "b"}},
    {"", " \t", {}},
    {"    ", " \t", {}},
    {"a;b;;c", ";", {"a", "b", "c"}},
    {";;a;", ";", {"a"}},
    {"say Hello,  world!", " \t", {"say", "Hello,", "world!"}},
    {"\"quoted text\" [x] a\\ b", " \t", {"\"quoted", "text\"", "[x]", "a\\", "b"}},
    {std::string("ab\0cd e", 7), " \t", {"ab", "cd", "e"}},  // NUL separates
    {"za\xBF\xC3\xB3\xC5\x82w \xFF", " \t", {"za\xBF\xC3\xB3\xC5\x82w", "\xFF"}},
    {"a b\tc", "\t", {"a b", "c"}},
    {"1 2;3", "; ", {"1", "2", "3"}},
    {"abc", "", {"abc"}},  // no delimiters: one run up to the end
};

TEST(StringParserSplit, TokensAreTheMaximalRunsOfNonDelimiters) {
    for (const SplitCase& c : kSplits) {
        StringParser p(c.text, c.delimiters);
        EXPECT_EQ(Tokens(p), c.tokens) << "text \"" << c.text << "\" delimiters \"" << c.delimiters << "\"";
        EXPECT_EQ(p.count(), (int)c.tokens.size()) << c.text;
    }
}

TEST(StringParserSplit, TableHoldsStartAndLengthOfEachToken) {
    StringParser p("  ab  c\tdef ", " \t");
    // items holds a start and a length for each token, in pairs: ab at 2 with length 2, c at 6
    // with length 1, def at 8 with length 3.
    EXPECT_EQ(p.items, (std::vector<int>{2, 2, 6, 1, 8, 3}));
}

TEST(StringParserRead, IndicesOutsideTheTokensReadAsEmptyAndZero) {
    StringParser p("w8 12 0.5", " \t");
    const int invalid[] = {-1, -5, 3, 99};
    for (int i : invalid) {
        EXPECT_EQ(p[i], "") << i;
        EXPECT_EQ(p.show(i), "") << i;
        EXPECT_EQ(p.val(i), 0) << i;
        EXPECT_EQ(p.valf(i), 0.0f) << i;
        EXPECT_FALSE(p.isVal(i)) << i;
    }
    // Reads outside the tokens leave the text unchanged.
    EXPECT_EQ(p.getText(), "w8 12 0.5");
    StringParser empty("", " \t");
    EXPECT_EQ(empty[0], "");
    EXPECT_EQ(empty.val(0), 0);
    EXPECT_EQ(empty.valf(0), 0.0f);
}

struct NumberCase {
    const char* token;
    int val;
    float valf;
    bool isVal;
};

// val stops at the first non-digit like atoi, and valf reads exponents like atof, so "2e3" gives 2
// and 2000. isVal is true only for plain decimal integers that fit in an int, with no leading
// zero, no plus sign and no "-0".
const NumberCase kNumbers[] = {
    {"0", 0, 0.0f, true},
    {"42", 42, 42.0f, true},
    {"-7", -7, -7.0f, true},
    {"007", 7, 7.0f, false},
    {"+5", 5, 5.0f, false},
    {"-0", 0, -0.0f, false},
    {"1.5", 1, 1.5f, false},
    {"12ab", 12, 12.0f, false},
    {"abc", 0, 0.0f, false},
    {"0.5", 0, 0.5f, false},
    {"50", 50, 50.0f, true},
    {"2e3", 2, 2000.0f, false},
    {"2147483647", 2147483647, 2147483647.0f, true},
    {"-2147483648", -2147483647 - 1, -2147483648.0f, true},
};

TEST(StringParserRead, TokensConvertLikeAtoiAndAtof) {
    for (const NumberCase& c : kNumbers) {
        StringParser p(std::string("x ") + c.token, " \t");
        EXPECT_EQ(p.val(1), c.val) << c.token;
        EXPECT_FLOAT_EQ(p.valf(1), c.valf) << c.token;
        EXPECT_EQ(p.isVal(1), c.isVal) << c.token;
    }
}

TEST(StringParserRead, OutOfRangeNumbersAreNotValues) {
    StringParser p("2147483648 99999999999999999999 1e999", " ");
    EXPECT_FALSE(p.isVal(0));
    EXPECT_FALSE(p.isVal(1));
    EXPECT_FALSE(p.isVal(2));
    // 1e999 is beyond float range, so valf gives infinity and isVal is false.
    EXPECT_TRUE(std::isinf(p.valf(2)));
}

TEST(StringParserRead, FindGivesTheFirstEqualToken) {
    StringParser p("set a b a", " ");
    EXPECT_EQ(p.find("a"), 1);
    EXPECT_EQ(p.find("set"), 0);
    EXPECT_EQ(p.find("se"), -1);
    // Only whole tokens match, so an empty string is never found.
    EXPECT_EQ(p.find(""), -1);
    EXPECT_EQ(p.find(std::string("b\0zz", 4)), 2);  // taken up to its NUL
}

struct EditCase {
    const char* name;
    std::string text;
    void (*edit)(StringParser&);
    std::string result;
    Words tokens;
};

// del(a, b) removes tokens a to b inclusive and does nothing if b is past the last token. ins(i,
// s) puts s after token i, with -1 meaning the front, and does nothing for indices below -1 or at
// count() or more. swap replaces the text of one token. Delimiters around the removed or replaced
// text remain.
const EditCase kEdits[] = {
    {"del middle", "a b c", [](StringParser& p) { p.del(1); }, "a c", {"a", "c"}},
    {"del last keeps the blank before it", "a b c", [](StringParser& p) { p.del(2); }, "a b ", {"a", "b"}},
    {"del first takes the delimiters after it", "  a \t b", [](StringParser& p) { p.del(0); }, "  b", {"b"}},
    {"del only token", " x ", [](StringParser& p) { p.del(0); }, "  ", {}},
    {"del invalid", "a b", [](StringParser& p) { p.del(2); }, "a b", {"a", "b"}},
    {"del negative", "a b", [](StringParser& p) { p.del(-1); }, "a b", {"a", "b"}},
    {"del range to the last", "a b c", [](StringParser& p) { p.del(1, 2); }, "a ", {"a"}},
    {"del range inside", "a b c d", [](StringParser& p) { p.del(1, 2); }, "a d", {"a", "d"}},
    {"del range of all six", "char name 1 2 3 4", [](StringParser& p) { p.del(0, 5); }, "", {}},
    {"del range past the end",
     "1 2 3 4 5",
     [](StringParser& p) { p.del(0, 5); },
     "1 2 3 4 5",
     {"1", "2", "3", "4", "5"}},
    {"del range keeps the display name",
     "char reg id 1 2 3 Old  Mage ",
     [](StringParser& p) { p.del(0, 5); },
     "Old  Mage ",
     {"Old", "Mage"}},
    {"del range a to a", "a b c", [](StringParser& p) { p.del(1, 1); }, "a c", {"a", "c"}},
    {"ins after first", "a b c", [](StringParser& p) { p.ins(0, "x"); }, "a x b c", {"a", "x", "b", "c"}},
    {"ins at front", "a b", [](StringParser& p) { p.ins(-1, "x"); }, "x a b", {"x", "a", "b"}},
    {"ins below -1", "a b", [](StringParser& p) { p.ins(-2, "x"); }, "a b", {"a", "b"}},
    {"ins past the tokens", "a b", [](StringParser& p) { p.ins(2, "x"); }, "a b", {"a", "b"}},
    {"ins text with delimiters",
     "a b",
     [](StringParser& p) { p.ins(-1, "p q"); },
     "p q a b",
     {"p", "q", "a", "b"}},
    {"swap middle", "a b c", [](StringParser& p) { p.swap(1, "x"); }, "a x c", {"a", "x", "c"}},
    {"swap first", "a b c", [](StringParser& p) { p.swap(0, "x"); }, "x b c", {"x", "b", "c"}},
    {"swap last", "a b c", [](StringParser& p) { p.swap(2, "x"); }, "a b x ", {"a", "b", "x"}},
    {"swap last before trailing blanks",
     "a b c  ",
     [](StringParser& p) { p.swap(2, "x"); },
     "a b x   ",
     {"a", "b", "x"}},
    {"swap with empty removes", "a b c", [](StringParser& p) { p.swap(1, ""); }, "a  c", {"a", "c"}},
    {"swap with two words",
     "a b c",
     [](StringParser& p) { p.swap(1, "p q"); },
     "a p q c",
     {"a", "p", "q", "c"}},
    {"swap invalid", "a b c", [](StringParser& p) { p.swap(3, "x"); }, "a b c", {"a", "b", "c"}},
    {"swap value into a command line",
     "strval >getVal gold !",
     [](StringParser& p) {
         // Replaces the call token with its result and then deletes its argument. The argument's
         // index is read from the retokenized text after the swap.
         p.swap(1, "120");
         p.del(2);
     },
     "strval 120 !",
     {"strval", "120", "!"}},
};

TEST(StringParserEdit, EveryEditTokenizesTheTextAgain) {
    for (const EditCase& c : kEdits) {
        StringParser p(c.text, " \t");
        c.edit(p);
        EXPECT_EQ(p.getText(), c.result) << c.name;
        EXPECT_EQ(Tokens(p), c.tokens) << c.name;
    }
}

TEST(StringParserEdit, IndicesFollowTheTextAsItNowStands) {
    StringParser p("say >getStr who now", " \t");
    p.del(2);
    p.swap(1, "Old Mage");
    // The two words put in by swap count as two tokens, so the later indices shift.
    EXPECT_EQ(p.count(), 4);
    EXPECT_EQ(p[2], "Mage");
    EXPECT_EQ(p[3], "now");
    p.del(0);
    EXPECT_EQ(p.getText(), "Old Mage now");
}

TEST(StringParserEdit, AssignmentAndSetTextTokenizeTheNewText) {
    StringParser p("one two three", " \t");
    p = std::string("x\ty");
    EXPECT_EQ(Tokens(p), (Words{"x", "y"}));
    p = "  z ";
    EXPECT_EQ(Tokens(p), (Words{"z"}));
    EXPECT_STREQ((const char*)p, "  z ");
    p.setText("p q r");
    EXPECT_EQ(p.count(), 3);
    // A null text gives an empty text with no tokens.
    p = (const char*)nullptr;
    EXPECT_EQ(p.count(), 0);
    EXPECT_EQ(p.getText(), "");
}

TEST(StringParserEdit, ChangingTheDelimitersSplitsAgain) {
    StringParser p("a;b c", " \t");
    EXPECT_EQ(Tokens(p), (Words{"a;b", "c"}));
    // Changing the set splits the same text again.
    p.setDelimiter(";");
    EXPECT_EQ(Tokens(p), (Words{"a", "b c"}));
    p.ins(-1, "z");
    // The inserted text is followed by the set's first character, here ";".
    EXPECT_EQ(p.getText(), "z;a;b c");
}

TEST(StringParserEdit, EmptyDelimiterSetInsertsTheTextAlone) {
    StringParser p(std::string("ab\0cd", 5), "");
    EXPECT_EQ(Tokens(p), (Words{"ab", "cd"}));
    p.swap(1, "x");
    // With an empty set no separator is added, and the NUL that was already there still divides
    // the tokens.
    EXPECT_EQ(p.getText(), std::string("ab\0x", 4));
    EXPECT_EQ(Tokens(p), (Words{"ab", "x"}));
}

TEST(StringParserEdit, InsertAfterTheLastTokenAppendsToTheText) {
    StringParser p("a b ", " ");
    p.ins(1, "c");
    // Inserting after the last token puts "c " in front of the text's final blank.
    EXPECT_EQ(p.getText(), "a b c ");
    StringParser none("  ", " ");
    none.ins(-1, "x");
    // With no tokens, ins(-1) puts "x " at the end of the existing blanks.
    EXPECT_EQ(none.getText(), "  x ");
    EXPECT_EQ(Tokens(none), (Words{"x"}));
}
