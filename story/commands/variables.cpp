// story/commands/variables.cpp
// Variable and store commands: set, add to and subtract from the story's
// variables, copy them to and from the global store, clear, load and save
// the story's store.
// Not written yet: each handler does nothing and lets the batch go on.
#include "story/commands/commands.h"

bool CmdSet(Parser&) { return false; }
bool CmdAdd(Parser&) { return false; }
bool CmdSub(Parser&) { return false; }
bool CmdLoadGlobal(Parser&) { return false; }
bool CmdStoreGlobal(Parser&) { return false; }
bool CmdClearVars(Parser&) { return false; }
bool CmdLoadVars(Parser&) { return false; }
bool CmdSaveVars(Parser&) { return false; }
