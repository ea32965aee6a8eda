// story/commands/table.cpp
// The command table: the CRC-32 of each command word and its handler.
// Only the value decides: a word is never compared as a string.
#include <cstring>

#include "story/Parser.h"
#include "story/commands/commands.h"

enum COMMAND_CRC : unsigned {
    CMD_SAY = 0xFCC99C65,           // say
    CMD_TEXT = 0x5CAEA3F9,          // str
    CMD_TEXT_NEWLINE = 0x74028DAD,  // strnl
    CMD_NEWLINE = 0xFEA379A5,       // nl
    CMD_CLEAR_TEXT = 0xE5B1F106,    // clear
    CMD_PRINT_VAL = 0x998E93A3,     // strval
    CMD_PRINT_STR = 0x52FF8A3F,     // strstr
    CMD_SHADOW = 0x7576822D,        // shadow
    CMD_TEXT_COLOR = 0x13B1F670,    // col
    CMD_SHADOW_COLOR = 0x6A329D8C,  // shcol
    CMD_FONT = 0xD09408D2,          // font
    CMD_BOX = 0xA4FA7C89,           // param
    CMD_HIDE_BOX = 0xA499CB2B,      // hide
    CMD_WAIT = 0x09A54550,          // w8
    CMD_END_PAGE = 0xB95616B6,      // stop
    CMD_GOTO_LINE = 0x69EFBCAB,     // seti
    CMD_GOTO_NODE = 0xFE3D6523,     // setb
    CMD_GOTO_FILE = 0x468C762C,     // npc
    CMD_GOTO_RANDOM = 0x18C6F574,   // rand
    CMD_SWITCH_LINE = 0xF56F476C,   // switchi
    CMD_SWITCH_NODE = 0x6FE94B18,   // switch
    CMD_IF_NODE = 0x5137067C,       // if
    CMD_IF_LINE = 0xBF8E3C60,       // ifi
    CMD_OPTION = 0xF3BE650C,        // wyb
    CMD_SELECT = 0xC49D99DC,        // opt
    CMD_SET_STATE = 0x67343499,     // seta
    CMD_QUIT = 0x43AAD795,          // quit
    CMD_SET = 0xE61425DC,           // set
    CMD_ADD = 0xFD1A73E7,           // add
    CMD_SUB = 0x580282DC,           // sub
    CMD_LOAD_GLOBAL = 0xDC884BEE,   // getgl
    CMD_STORE_GLOBAL = 0x49E87AAC,  // setgl
    CMD_CLEAR_VARS = 0x45FB30C6,    // dbClear
    CMD_LOAD_VARS = 0x65255CFD,     // dbLoad
    CMD_SAVE_VARS = 0x1545823E,     // dbSave
    CMD_BACKGROUND = 0xC5C4EF21,    // bg
    CMD_FADE = 0x4A55EDA0,          // fade
    CMD_SOUND = 0xF88EC384,         // sound
    CMD_MUSIC = 0xCD52224A,         // music
    CMD_LOAD_GAME = 0x32EDB573,     // loadgame
    CMD_SAVE_GAME = 0xE4FAF63A,     // savegame
    CMD_CHARACTER = 0x8CFE579F,     // char
};

namespace {

struct CommandEntry {
    unsigned crc;
    CommandHandler handler;
};

const CommandEntry commandTable[] = {
    {CMD_SAY, CmdSay},
    {CMD_TEXT, CmdText},
    {CMD_TEXT_NEWLINE, CmdTextNewline},
    {CMD_NEWLINE, CmdNewline},
    {CMD_CLEAR_TEXT, CmdClearText},
    {CMD_PRINT_VAL, CmdPrintVal},
    {CMD_PRINT_STR, CmdPrintStr},
    {CMD_SHADOW, CmdShadow},
    {CMD_TEXT_COLOR, CmdTextColor},
    {CMD_SHADOW_COLOR, CmdShadowColor},
    {CMD_FONT, CmdFont},
    {CMD_BOX, CmdBox},
    {CMD_HIDE_BOX, CmdHideBox},
    {CMD_WAIT, CmdWait},
    {CMD_END_PAGE, CmdEndPage},
    {CMD_GOTO_LINE, CmdGotoLine},
    {CMD_GOTO_NODE, CmdGotoNode},
    {CMD_GOTO_FILE, CmdGotoFile},
    {CMD_GOTO_RANDOM, CmdGotoRandom},
    {CMD_SWITCH_LINE, CmdSwitchLine},
    {CMD_SWITCH_NODE, CmdSwitchNode},
    {CMD_IF_NODE, CmdIfNode},
    {CMD_IF_LINE, CmdIfLine},
    {CMD_OPTION, CmdOption},
    {CMD_SELECT, CmdSelect},
    {CMD_SET_STATE, CmdSetState},
    {CMD_QUIT, CmdQuit},
    {CMD_SET, CmdSet},
    {CMD_ADD, CmdAdd},
    {CMD_SUB, CmdSub},
    {CMD_LOAD_GLOBAL, CmdLoadGlobal},
    {CMD_STORE_GLOBAL, CmdStoreGlobal},
    {CMD_CLEAR_VARS, CmdClearVars},
    {CMD_LOAD_VARS, CmdLoadVars},
    {CMD_SAVE_VARS, CmdSaveVars},
    {CMD_BACKGROUND, CmdBackground},
    {CMD_FADE, CmdFade},
    {CMD_SOUND, CmdSound},
    {CMD_MUSIC, CmdMusic},
    {CMD_LOAD_GAME, CmdLoadGame},
    {CMD_SAVE_GAME, CmdSaveGame},
    {CMD_CHARACTER, CmdCharacter},
};

}  // namespace

// A scan of 42 words is a few nanoseconds, well below the cost of
// tokenizing the line that asked.
CommandHandler FindCommand(unsigned crc) {
    for (const CommandEntry& entry : commandTable) {
        if (entry.crc == crc) return entry.handler;
    }
    return nullptr;
}

std::string RemainingText(Parser& parser) {
    std::string rest = parser.tokens.getText();
    rest.resize(strlen(rest.c_str()));
    return rest;
}
