// tests/story/command_table_test.cpp
// Each script word must hash to the value its command is filed under, and
// that value must find the command's own handler.
#include <gtest/gtest.h>

#include <set>

#include "platform/crc32.h"
#include "story/commands/commands.h"

namespace {

// Each row ties a script word to the hash value its command is filed under and to the handler that
// value must find; the tests below check the two links apart, so a wrong hash and a wrong handler
// fail in different tests.
struct WordCase {
    const char* word;
    unsigned crc;
    CommandHandler handler;
};

// Case is part of the word: "dbClear", "dbLoad" and "dbSave" hash with their capitals, and the
// third test shows that "Say" and "SAY" find nothing.
const WordCase kWords[] = {
    {"say", 0xFCC99C65, CmdSay},           {"str", 0x5CAEA3F9, CmdText},
    {"strnl", 0x74028DAD, CmdTextNewline}, {"nl", 0xFEA379A5, CmdNewline},
    {"clear", 0xE5B1F106, CmdClearText},   {"strval", 0x998E93A3, CmdPrintVal},
    {"strstr", 0x52FF8A3F, CmdPrintStr},   {"shadow", 0x7576822D, CmdShadow},
    {"col", 0x13B1F670, CmdTextColor},     {"shcol", 0x6A329D8C, CmdShadowColor},
    {"font", 0xD09408D2, CmdFont},         {"param", 0xA4FA7C89, CmdBox},
    {"hide", 0xA499CB2B, CmdHideBox},      {"w8", 0x09A54550, CmdWait},
    {"stop", 0xB95616B6, CmdEndPage},      {"seti", 0x69EFBCAB, CmdGotoLine},
    {"setb", 0xFE3D6523, CmdGotoNode},     {"npc", 0x468C762C, CmdGotoFile},
    {"rand", 0x18C6F574, CmdGotoRandom},   {"switchi", 0xF56F476C, CmdSwitchLine},
    {"switch", 0x6FE94B18, CmdSwitchNode}, {"if", 0x5137067C, CmdIfNode},
    {"ifi", 0xBF8E3C60, CmdIfLine},        {"wyb", 0xF3BE650C, CmdOption},
    {"opt", 0xC49D99DC, CmdSelect},        {"seta", 0x67343499, CmdSetState},
    {"quit", 0x43AAD795, CmdQuit},         {"set", 0xE61425DC, CmdSet},
    {"add", 0xFD1A73E7, CmdAdd},           {"sub", 0x580282DC, CmdSub},
    {"getgl", 0xDC884BEE, CmdLoadGlobal},  {"setgl", 0x49E87AAC, CmdStoreGlobal},
    {"dbClear", 0x45FB30C6, CmdClearVars}, {"dbLoad", 0x65255CFD, CmdLoadVars},
    {"dbSave", 0x1545823E, CmdSaveVars},   {"bg", 0xC5C4EF21, CmdBackground},
    {"fade", 0x4A55EDA0, CmdFade},         {"sound", 0xF88EC384, CmdSound},
    {"music", 0xCD52224A, CmdMusic},       {"loadgame", 0x32EDB573, CmdLoadGame},
    {"savegame", 0xE4FAF63A, CmdSaveGame}, {"char", 0x8CFE579F, CmdCharacter},
};

TEST(CommandTable, EachWordHashesToTheValueOfItsCommand) {
    for (const WordCase& c : kWords) EXPECT_EQ(crc32(c.word), c.crc) << c.word;
}

TEST(CommandTable, EachValueFindsItsOwnHandler) {
    // The set gathers every handler seen; its size equals the row count only if no two rows name
    // the same handler.
    std::set<CommandHandler> handlers;
    for (const WordCase& c : kWords) {
        EXPECT_EQ(FindCommand(c.crc), c.handler) << c.word;
        handlers.insert(c.handler);
    }
    EXPECT_EQ(handlers.size(), std::size(kWords)) << "two words share a handler";
}

TEST(CommandTable, OtherValuesFindNothing) {
    // The near misses cover a change of case, a trailing space, one changed letter ("w9" for
    // "w8"), words extended by a letter ("sets", "seta1") and a text substitution token; each must
    // hash to a value the table does not hold.
    const char* kOthers[] = {"Say", "SAY", "say ", "w9", "sets", ">getStr", "seta1", "nothing"};
    for (const char* word : kOthers) EXPECT_EQ(FindCommand(crc32(word)), nullptr) << word;
    EXPECT_EQ(FindCommand(0), nullptr) << "the empty word";
}

}  // namespace
