// story/Parser.cpp
// Batches, paging and the evaluation of one line. The batch contract with
// the commands: a handler returns true to end the batch and leaves in
// `line` where the next batch starts; returning false, the loop advances
// `line` by one. Whether another batch follows is told by `busy`.
#include "story/Parser.h"

#include <cstdlib>

#include "platform/Engine.h"
#include "platform/crc32.h"
#include "scene/Choice.h"
#include "scene/Text.h"
#include "story/commands/commands.h"
#include "story/game.h"

namespace {

// A jump backward with no command that ends the batch would repeat inside
// one frame for ever, and a jump to a hugely negative line would look up
// some two thousand million empty lines. A node holds at most 100 lines
// that run (0 to 99), so 10 000 lines looked at are a hundred passes over
// a whole node: more than any loop a script means to run in one frame, and
// at about a microsecond a line still well inside a frame's time. A batch
// that reaches the bound ends as one that ran past line 99.
const int MAX_BATCH_LINES = 10000;
const int LAST_LINE = 99;

const std::string NO_LINE;

void ShowPanelAtDefault(float targetAlpha) {
    dialbg.set(0, 312, 800, 168);
    dialbg.set(targetAlpha);
}

std::string LineKey(int node, int line) { return std::to_string(node) + " " + std::to_string(line); }

// The string stores put their value in as it is, the integer ones in decimal.
struct Form {
    const char* name;
    Database* store;
    bool isString;
};

const Form STORE_FORMS[] = {
    {">getGlVal", &dbGlobal, false},
    {">getGlStr", &dbGlobal, true},
    {">getVal", &dbGlobal, false},  // reads the global store, as ">getGlVal" does
    {">getStr", &db, true},
};

}  // namespace

bool Parser::LoadFile(const std::string& name) {
    scriptName = name;
    busy = true;
    state = PARSER_TEXT;
    delay = 0;
    node = 1;
    line = 0;
    pending.clear();
    text->SetText("", false);
    text->SetSpeed(10);
    ShowPanelAtDefault(0.0f);
    return script.open("npc/" + name, "dialog");
}

void Parser::Parse() {
    if (state == PARSER_OFF) return;
    if (delay > 0) {
        delay -= 50 * delta;
        if (delay > 0) return;
    }
    if (!busy) return;
    busy = false;
    pending.clear();
    runBatch();
    text->AddText(pending, false);
    if (state == PARSER_CHOICE) {
        dialbg.set(0, 0, 800, 480);
        dialbg.set(255.0f);
    }
    if (!pending.empty()) dialbg.set(255.0f);
    if (node < 1) {
        state = PARSER_OFF;
        dialbg.set(0.0f);
    }
}

void Parser::runBatch() {
    for (int looked = 0; line <= LAST_LINE; line = WrapAdd(line, 1), ++looked) {
        if (looked == MAX_BATCH_LINES) {
            line = LAST_LINE + 1;
            return;
        }
        const std::string& value = lineAt(node, line);
        if (!value.empty() && parse(value)) return;
    }
}

void Parser::next() {
    if (busy) return;
    pending.clear();
    text->x = 8;
    text->y = 320;
    text->w = 784;
    text->h = 152;
    text->SetText("", false);
    text->SetSpeed(10);
    ShowPanelAtDefault(0.5f);  // not 0: the item stays, so the next page brings it back
    if (state == PARSER_CHOICE) {
        followChosenOption();
    } else {
        node = WrapSub(node, 1);
    }
    if (node < 1) {
        state = PARSER_OFF;
        dialbg.set(0.0f);
        return;
    }
    line = 0;
    busy = true;
    optionLines.clear();
    if (choice) choice->clear();
}

// The target node is not kept: the option line is read again as written,
// without its '>' forms. A value of one character does not count.
void Parser::followChosenOption() {
    if (selected >= optionLines.size()) return;
    int index = optionLines[selected];
    std::string value = keyValue(LineKey(node, index));
    if (value.size() <= 1 && index == 0) value = keyValue(std::to_string(node));
    if (value.size() <= 1) return;
    tokens = value;
    state = PARSER_TEXT;
    node = tokens.val(1);
}

void Parser::select(unsigned index) {
    if (state == PARSER_CHOICE && !busy && index < optionLines.size()) selected = index;
}

void Parser::Show() {
    if (state != PARSER_TEXT) return;
    text->SetAlpha(dialbg.items.empty() ? 0.0f : dialbg.items.back()->alpha);
}

// The value of a line key; the node alone stands for line 0 when line 0
// is missing or empty. Lookups never add keys to the script.
const std::string& Parser::lineAt(int lineNode, int index) {
    const std::string& value = keyValue(LineKey(lineNode, index));
    return value.empty() && index == 0 ? keyValue(std::to_string(lineNode)) : value;
}

const std::string& Parser::keyValue(const std::string& key) {
    auto found = script.entries.find(key);
    return found == script.entries.end() ? NO_LINE : found->second;
}

// The line is read once, into the tokens, before any handler runs: a
// handler may load another script and so free the text it came from.
bool Parser::parse(const std::string& scriptLine) {
    tokens = scriptLine;
    evaluateExpressions();
    CommandHandler handler = FindCommand(crc32(tokens[0].c_str()));
    return handler ? handler(*this) : false;
}

// One pass from the left. After a replacement the scan goes on behind the
// value's first word, so a value is never evaluated as a whole again.
void Parser::evaluateExpressions() {
    for (int i = 0; i < tokens.count(); ++i) evaluateForm(i);
}

void Parser::evaluateForm(int i) {
    std::string word = tokens[i];
    if (word.empty() || word[0] != '>') return;
    if (word == ">rand") {
        if (i + 2 >= tokens.count()) return;
        int lo = tokens.val(i + 1);
        int hi = tokens.val(i + 2);
        if (lo == hi) return;
        // rand() is never negative, so the remainder is defined for any span.
        int span = WrapSub(hi, lo);
        tokens.swap(i, std::to_string(WrapAdd(rand() % span, lo)));
        tokens.del(i + 1);
        tokens.del(i + 1);
        return;
    }
    for (const Form& form : STORE_FORMS) {
        if (word != form.name) continue;
        std::string name = tokens[i + 1];
        bool hasName = i + 1 < tokens.count();
        if (form.isString) {
            std::string value = form.store->getStr(name);
            if (hasName) tokens.del(i + 1);
            tokens.swap(i, value);
        } else {
            tokens.swap(i, std::to_string(form.store->getVal(name)));
            if (hasName) tokens.del(i + 1);
        }
        return;
    }
}
