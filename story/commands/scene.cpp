// story/commands/scene.cpp
// Scene, sound and game commands: the background, the overlay, sound
// effects, music, and saving and loading a game from a script.
// Not written yet: each handler does nothing and lets the batch go on.
#include "story/commands/commands.h"

bool CmdBackground(Parser&) { return false; }
bool CmdFade(Parser&) { return false; }
bool CmdSound(Parser&) { return false; }
bool CmdMusic(Parser&) { return false; }
bool CmdLoadGame(Parser&) { return false; }
bool CmdSaveGame(Parser&) { return false; }
