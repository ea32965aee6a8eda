// story/Dialog.h
// The dialog box: the text box, the speaker's name box above it, the
// option selector, the registry of speakers with their colours and names,
// and the history of the lines read. It owns the one script interpreter
// and is the only way the rest of the program reaches it.
#pragma once
#include <list>
#include <map>
#include <string>

#include "scene/Choice.h"
#include "scene/Text.h"
#include "story/Parser.h"

class Dialog {
public:
    struct CharInfo {
        unsigned char r, g, b;  // the speaker's text colour
        std::string name;       // shown in the name box
    };

    static std::map<std::string, CharInfo> charInfo;  // by speaker key
    static std::list<std::string> backlog;            // oldest first, at most 100
    static Text cname;
    static Text dial;
    static Parser pars;
    static Choice choice;

    // Once, after the font is loaded: the boxes, their colours, the arrows.
    static void init();
    static void update();  // one script step a game frame
    static void print();
    static void start(const std::string& file, int node);
    static bool isOn();
    static bool isBusy();
    // The reader's click: completes the reveal, then steps the choice or
    // records the page and pages on.
    static void click(int x, int y);
    // Stores the line behind the colour code of the dialog text's colour.
    static void addBacklog(const std::string& line);
    static const std::list<std::string>& getBacklog();
    // The first registration of a key wins.
    static void addChar(const std::string& key, unsigned char r, unsigned char g, unsigned char b,
                        const std::string& name);
    static void setChar(const std::string& key);
    static void delChar(const std::string& key);
    static void clear();
    static Parser* getParser();
};
