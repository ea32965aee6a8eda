// story/commands/variables.cpp
// Variable and store commands: set, add to and subtract from the story's
// variables, copy them to and from the global store, clear, load and save
// the story's store. The first argument picks the kind: "str" the string
// variable, "val" the integer one. None of them ends the batch.
#include <string>

#include "story/Parser.h"
#include "story/commands/commands.h"
#include "story/game.h"

namespace {

bool IsStr(const Parser& p) { return p.tokens[1] == "str"; }
bool IsVal(const Parser& p) { return p.tokens[1] == "val"; }

// Values are single words: a string value holds no blank.
std::string Name(const Parser& p) { return p.tokens[2]; }
std::string Word(const Parser& p) { return p.tokens[3]; }
int Number(const Parser& p) { return p.tokens.val(3); }

void Copy(const Parser& p, Database& from, Database& to) {
    std::string name = Name(p);
    if (IsStr(p)) {
        to.setStr(name, from.getStr(name));
    } else {
        to.setVal(name, from.getVal(name));
    }
}

}  // namespace

bool CmdSet(Parser& p) {
    if (IsStr(p)) {
        db.setStr(Name(p), Word(p));
    } else if (IsVal(p)) {
        db.setVal(Name(p), Number(p));
    }
    return false;
}

bool CmdAdd(Parser& p) {
    std::string name = Name(p);
    if (IsStr(p)) {
        db.setStr(name, db.getStr(name) + Word(p));
    } else if (IsVal(p)) {
        db.setVal(name, WrapAdd(db.getVal(name), Number(p)));
    }
    return false;
}

// A string is replaced, as by set: nothing is taken out of it.
bool CmdSub(Parser& p) {
    std::string name = Name(p);
    if (IsStr(p)) {
        db.setStr(name, Word(p));
    } else if (IsVal(p)) {
        db.setVal(name, WrapSub(db.getVal(name), Number(p)));
    }
    return false;
}

// Any mode but "str" copies the integer; the story variable is written
// also when the global is unset.
bool CmdLoadGlobal(Parser& p) {
    Copy(p, dbGlobal, db);
    return false;
}

// The global store reaches its file when the program ends.
bool CmdStoreGlobal(Parser& p) {
    Copy(p, db, dbGlobal);
    return false;
}

// The saved game's keys go too; the bound file stays.
bool CmdClearVars(Parser&) {
    db.clear();
    return false;
}

// The store refuses names that would reach outside the data directory;
// loading binds the story's store to the name, so it is written back there
// when the program ends.
bool CmdLoadVars(Parser& p) {
    db.load(p.tokens[1]);
    return false;
}

bool CmdSaveVars(Parser& p) {
    db.save(p.tokens[1]);
    return false;
}
