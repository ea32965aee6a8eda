// story/commands/commands.h
// The script commands: one handler per command word. A handler reads its
// arguments by position from the tokens of its line, as the expression pass
// left them (token 0 is the command word), and returns true exactly when
// its line ends the batch. Words are known only by their CRC-32 (table.cpp).
#pragma once
#include <string>

class Parser;

typedef bool (*CommandHandler)(Parser& parser);

// The handler of the command whose word has this CRC-32; null for any other.
CommandHandler FindCommand(unsigned crc);

// The rest of the line once the leading tokens are deleted: the line's own
// spacing kept, up to a NUL byte if one is in it.
std::string RemainingText(Parser& parser);

// Script numbers are 32-bit and wrap on overflow instead of trapping.
inline int WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
inline int WrapSub(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

// Text and box commands (text.cpp); none ends the batch.
bool CmdSay(Parser& parser);
bool CmdText(Parser& parser);
bool CmdTextNewline(Parser& parser);
bool CmdNewline(Parser& parser);
bool CmdClearText(Parser& parser);
bool CmdPrintVal(Parser& parser);
bool CmdPrintStr(Parser& parser);
bool CmdShadow(Parser& parser);
bool CmdTextColor(Parser& parser);
bool CmdShadowColor(Parser& parser);
bool CmdFont(Parser& parser);
bool CmdBox(Parser& parser);
bool CmdHideBox(Parser& parser);

// Flow and choice commands (flow.cpp).
bool CmdWait(Parser& parser);
bool CmdEndPage(Parser& parser);
bool CmdGotoLine(Parser& parser);
bool CmdGotoNode(Parser& parser);
bool CmdGotoFile(Parser& parser);
bool CmdGotoRandom(Parser& parser);
bool CmdSwitchLine(Parser& parser);
bool CmdSwitchNode(Parser& parser);
bool CmdIfNode(Parser& parser);
bool CmdIfLine(Parser& parser);
bool CmdOption(Parser& parser);
bool CmdSelect(Parser& parser);
bool CmdSetState(Parser& parser);
bool CmdQuit(Parser& parser);

// Variable and store commands (variables.cpp); none ends the batch.
bool CmdSet(Parser& parser);
bool CmdAdd(Parser& parser);
bool CmdSub(Parser& parser);
bool CmdLoadGlobal(Parser& parser);
bool CmdStoreGlobal(Parser& parser);
bool CmdClearVars(Parser& parser);
bool CmdLoadVars(Parser& parser);
bool CmdSaveVars(Parser& parser);

// Scene, sound and game commands (scene.cpp). Only loadgame ends the batch,
// and only when it has loaded a game: the restored node runs from the next frame.
bool CmdBackground(Parser& parser);
bool CmdFade(Parser& parser);
bool CmdSound(Parser& parser);
bool CmdMusic(Parser& parser);
bool CmdLoadGame(Parser& parser);
bool CmdSaveGame(Parser& parser);

// The character command (character.cpp): token 1 is a sub-command word,
// found by its CRC-32 in the same way. It never ends the batch.
bool CmdCharacter(Parser& parser);
