// story/commands/text.cpp
// Text and box commands: the page's text, the speaker, the text box's
// colours, shadow, font, speed and scale, and the dialog panel.
// Not written yet: each handler does nothing and lets the batch go on.
#include "story/commands/commands.h"

bool CmdSay(Parser&) { return false; }
bool CmdText(Parser&) { return false; }
bool CmdTextNewline(Parser&) { return false; }
bool CmdNewline(Parser&) { return false; }
bool CmdClearText(Parser&) { return false; }
bool CmdPrintVal(Parser&) { return false; }
bool CmdPrintStr(Parser&) { return false; }
bool CmdShadow(Parser&) { return false; }
bool CmdTextColor(Parser&) { return false; }
bool CmdShadowColor(Parser&) { return false; }
bool CmdFont(Parser&) { return false; }
bool CmdBox(Parser&) { return false; }
bool CmdHideBox(Parser&) { return false; }
