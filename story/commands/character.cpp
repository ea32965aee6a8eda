// story/commands/character.cpp
// The character command: characters on stage and the speakers of the
// dialog box, by the sub-command word in token 1.
// Not written yet: it does nothing and lets the batch go on.
#include "story/commands/commands.h"

bool CmdCharacter(Parser&) { return false; }
