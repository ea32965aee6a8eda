// story/commands/flow.cpp
// Flow and choice commands: waits, page ends, jumps to lines, nodes and
// script files, branches on variables, choices, the interpreter's state
// and the request to quit. A line jump lets the batch go on at its target;
// a node jump ends the batch and leaves the node due in the next frame.
#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "scene/Choice.h"
#include "story/Parser.h"
#include "story/commands/commands.h"
#include "story/game.h"

namespace {

void MakeDue(Parser& p) {
    p.delay = 0;
    p.busy = true;
}

// The loop advances the line after a handler that lets the batch go on.
bool JumpToLine(Parser& p, int target) {
    p.line = WrapSub(target, 1);
    MakeDue(p);
    return false;
}

bool JumpToNode(Parser& p, int target) {
    p.node = target;
    p.line = 0;
    MakeDue(p);
    return true;
}

// A list position outside the line's tokens reads as 0; positions -1 and
// -2 fall on token 1 and the command word.
int SwitchTarget(Parser& p) {
    long long position = static_cast<long long>(db.getVal(p.tokens[1])) + 2;
    if (position < 0 || position >= p.tokens.count()) return 0;
    return p.tokens.val(static_cast<int>(position));
}

// Mode "str" compares the variable's decimal text with token 3 byte by
// byte; any other mode compares integers. The integer variable is read in
// both modes.
int Compare(Parser& p) {
    int a = db.getVal(p.tokens[2]);
    if (p.tokens[1] == "str") {
        int order = std::to_string(a).compare(p.tokens[3]);
        return order < 0 ? -1 : order > 0;
    }
    int b = p.tokens.val(3);
    return a < b ? -1 : a > b;
}

// Seven tokens or more: less, equal, greater targets; else equal, not equal.
int IfTarget(Parser& p) {
    int order = Compare(p);
    if (p.tokens.count() >= 7) return p.tokens.val(5 + order);
    return p.tokens.val(order == 0 ? 4 : 5);
}

}  // namespace

bool CmdWait(Parser& p) {
    p.busy = true;
    p.line = p.line + 1;
    p.delay = static_cast<float>(p.tokens.val(1));
    return true;
}

bool CmdEndPage(Parser& p) {
    p.line = 100;
    return true;
}

bool CmdGotoLine(Parser& p) { return JumpToLine(p, p.tokens.val(1)); }

bool CmdGotoNode(Parser& p) {
    p.state = PARSER_TEXT;
    return JumpToNode(p, p.tokens.val(1));
}

// Line -1 first: a script may keep a line there that runs only on arrival
// from another file.
bool CmdGotoFile(Parser& p) {
    p.busy = true;
    p.LoadFile(p.tokens[1]);
    p.state = PARSER_TEXT;
    MakeDue(p);
    p.node = p.tokens.val(2);
    p.line = -1;
    return true;
}

bool CmdGotoRandom(Parser& p) {
    int count = p.tokens.count();
    if (count < 3) return false;
    return JumpToNode(p, p.tokens.val(1 + rand() % (count - 1)));
}

bool CmdSwitchLine(Parser& p) { return JumpToLine(p, SwitchTarget(p)); }

bool CmdSwitchNode(Parser& p) { return JumpToNode(p, SwitchTarget(p)); }

bool CmdIfNode(Parser& p) { return JumpToNode(p, IfTarget(p)); }

bool CmdIfLine(Parser& p) { return JumpToLine(p, IfTarget(p)); }

// The target node is not kept here: the confirmation reads the option line
// again. A line without text keeps its place among the option lines.
bool CmdOption(Parser& p) {
    if (p.state != PARSER_CHOICE) {
        if (p.choice) p.choice->init();
        p.state = PARSER_CHOICE;
        p.delay = 0;
        p.optionLines.clear();
        p.busy = false;
    }
    p.optionLines.push_back(p.line);
    if (p.tokens.count() >= 3) {
        p.tokens.del(0);
        p.tokens.del(0);
        if (p.choice) p.choice->addOpt(static_cast<int>(p.optionLines.size()) - 1, RemainingText(p));
    }
    return false;
}

bool CmdSelect(Parser& p) {
    p.select(static_cast<unsigned>(p.tokens.val(1)));
    return false;
}

// The state is the command word read as a number: 0, no dialog, for any
// word without leading digits.
bool CmdSetState(Parser& p) {
    p.busy = true;
    p.state = p.tokens.val(0);
    p.delay = 0;
    return true;
}

bool CmdQuit(Parser&) {
    engine.running = false;
    return false;
}
