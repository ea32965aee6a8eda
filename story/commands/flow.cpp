// story/commands/flow.cpp
// Flow and choice commands: waits, page ends, jumps to lines, nodes and
// script files, branches on variables, choices, the interpreter's state
// and the request to quit.
#include "story/commands/commands.h"

bool CmdWait(Parser&) { return true; }
bool CmdEndPage(Parser&) { return true; }
bool CmdGotoLine(Parser&) { return false; }
bool CmdGotoNode(Parser&) { return true; }
bool CmdGotoFile(Parser&) { return true; }
bool CmdGotoRandom(Parser&) { return false; }
bool CmdSwitchLine(Parser&) { return false; }
bool CmdSwitchNode(Parser&) { return true; }
bool CmdIfNode(Parser&) { return true; }
bool CmdIfLine(Parser&) { return false; }
bool CmdOption(Parser&) { return false; }
bool CmdSelect(Parser&) { return false; }
bool CmdSetState(Parser&) { return true; }
bool CmdQuit(Parser&) { return false; }
