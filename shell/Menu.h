// shell/Menu.h
// The screens that stop the game: the start-up picture, shown once, and the
// pause menu with its save and load menus. While one is shown the frame
// hands it every input event; the menus fade in and out, list the slots of
// "data/save" and save or load the game with the name in their field.
#pragma once
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "scene/Button.h"
#include "scene/Text.h"

enum MENU_TYPE { MENU_NONE = 0, MENU_INTRO = 1, MENU_PAUSE = 2, MENU_SAVE = 3, MENU_LOAD = 4 };

extern int menuType;      // the menu shown; MENU_NONE lets the game run
extern Button button[3];  // back, save, load

// The rest of the menus' state. Only the menus change it; it is visible so
// that the tests can see what a menu holds.
extern float menuX, menuY, menuW, menuH;  // the pause panel
extern Text eboxFilename;                 // the file-name field's text
extern bool eboxSelected;                 // the field has the keyboard focus
extern Point eboxSrcInactive, eboxSrcActive;
extern bool returnToGame;  // the shown menu fades out toward the game
extern float menuAlpha;    // 0 to 255
extern std::vector<std::string> listSaves;
extern std::vector<Text> listSavesText;  // one row per slot name
extern int listSaveBegIndex;             // the first visible row
extern int listSaveSelectedIndex;        // -1 for none
extern int fontH;                        // the height of one row
extern int LIST_SAVE_H;                  // six rows, set when the list opens
extern Uint32 timer;                     // tick of the start-up picture's first frame; 0 not yet

const int LIST_SAVE_Y = 56;  // below the save and load panel's top edge
const int LIST_SAVE_W = 240;

bool MenuInit();  // always true
void MenuQuit();
void SetMenuType(MENU_TYPE t);
void MenuUpdate(const Event& e);  // one input event while a menu is shown
void MenuLoop();                  // fading, the start-up picture's time, the buttons' clicks
void MenuShow();
void UpdateSavesList();  // rescans "data/save"
