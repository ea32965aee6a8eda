// scene/Choice.h
// The option selector of the dialog's choices: one option at a time in a
// text box in the middle of the screen, between two arrow strips that step
// back and forth through the options (both wrap). A click in the middle
// marks the option shown, a second click there confirms it.
#pragma once
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "scene/Text.h"

enum CHOICE_STATE {
    CHOICE_BROWSE = 0,  // an option is shown; arrows and middle react
    CHOICE_MARKED = 1,  // the option is shown in brackets; the middle confirms
    CHOICE_DONE = 2,    // no choice open, or confirmed: nothing drawn, clicks ignored
};

class Choice {
public:
    struct Opt {
        int value;  // the caller's number, handed back when the option is chosen
        std::string text;
    };

    Text text;              // the option shown
    std::vector<Opt> opts;  // in the order added; kept after a confirmation
    int selected = 0;       // index into opts of the option shown
    Surface imgLeft;        // arrow strips, set and owned by the dialog box
    Surface imgRight;
    int state = CHOICE_DONE;

    Choice();

    void clear();
    void init();
    // The first option after an empty list opens the choice and reveals
    // itself letter by letter; later ones are only appended.
    void addOpt(int value, const std::string& text);
    void next();
    void prev();
    void click(int x, int y);  // logical units
    void print();

    void GetButtonDim(int& w, int& h);  // the size of an arrow strip
    int GetButtonW();
    int GetButtonH();

private:
    void showWhole(const std::string& shown);
};
