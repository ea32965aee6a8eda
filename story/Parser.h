// story/Parser.h
// The script interpreter: the group "dialog" of one script file under
// "npc/", run node by node in batches of lines, one batch a frame at most.
// Every line is split into tokens, its '>' forms replaced by their values,
// and its command found by the CRC-32 of its first word. The fields are
// public: the commands, the dialog box and saving read and write them.
#pragma once
#include <string>
#include <vector>

#include "platform/Ini.h"
#include "platform/StringParser.h"

class Choice;
class Text;

enum PARSER_STATE {
    PARSER_OFF = 0,     // no dialog
    PARSER_TEXT = 1,    // a text page runs or waits for the reader
    PARSER_CHOICE = 2,  // a choice is open; clicks go to the selector
};

class Parser {
public:
    std::string scriptName;          // relative to "npc/"; the script a save resumes
    Ini script;                      // the script's group "dialog"
    StringParser tokens{"", " \t"};  // the line being evaluated
    Choice* choice = nullptr;        // Dialog::choice, set by Dialog::init
    Text* text = nullptr;            // Dialog::dial, set by Dialog::init
    std::string pending;             // the text the running batch collected
    int state = PARSER_OFF;
    bool busy = false;  // a batch is due
    int node = 0;
    int line = 0;                  // the next line of the node; a batch runs while it is at most 99
    float delay = 0;               // wait before the next batch, in 1/50 s
    unsigned selected = 0;         // index into optionLines of the chosen option
    std::vector<int> optionLines;  // the line of each option line of the open choice

    // Starts the script at node 1 with a batch due and an empty page;
    // false when the file cannot be opened (it then runs as an empty one).
    bool LoadFile(const std::string& name);
    // One step a frame: counts the wait down, then runs a batch when due.
    void Parse();
    // The reader's page-on: to the node below, or to the chosen option's node.
    void next();
    void select(unsigned index);
    // Lets the dialog text follow the panel's opacity.
    void Show();
    // Evaluates one line; true when it ends the batch.
    bool parse(const std::string& line);

private:
    void runBatch();
    void evaluateExpressions();
    void evaluateForm(int i);
    void followChosenOption();
    const std::string& lineAt(int lineNode, int index);
    const std::string& keyValue(const std::string& key);
};
