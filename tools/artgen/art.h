// tools/artgen/art.h
// Each function draws one family of the game's pictures and writes it under
// the data directory `dir`; false when a file cannot be written.
#pragma once
#include <string>

bool MakeSheet(const std::string& dir);         // hud/menu_all.png
bool MakeChoiceArrows(const std::string& dir);  // hud/dial_opt_left.png, hud/dial_opt_right.png
bool MakeCards(const std::string& dir);         // fade/fade_00.png, fade/fade_01.png, fade/czern.png
bool MakeLogo(const std::string& dir);          // pelmor.png
bool MakeIcon(const std::string& dir);          // icon.bmp
bool MakeBackgrounds(const std::string& dir);   // bg/noc.png, bg/swit.png
bool MakeCharacters(const std::string& dir);    // characters/ilka.png, characters/borys.png
