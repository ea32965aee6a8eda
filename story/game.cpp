// story/game.cpp
#include "story/game.h"

#include "platform/Lifetime.h"

// The game state, created in this order before main and destroyed in reverse
// after it (see platform/Lifetime.h): dbGlobal loads "globals.bin" before
// main prints anything; at exit "globals.bin" is written before db's file,
// and fade gives its image back while the engine and image cache still exist.
Text charName LIFETIME(LIFE_CHAR_NAME);
Database db LIFETIME(LIFE_DB);
Database dbGlobal LIFETIME(LIFE_DB_GLOBAL)("globals.bin");
std::list<Character*> characters LIFETIME(LIFE_CHARACTERS);
Background bg LIFETIME(LIFE_BG);
FadingBg dialbg LIFETIME(LIFE_DIALBG);
Fade fade LIFETIME(LIFE_FADE);
Picture pics LIFETIME(LIFE_PICS);
bool showOnlyBG = false;
