// story/Dialog.cpp
#include "story/Dialog.h"

#include <cstdio>

#include "platform/Engine.h"
#include "platform/Lifetime.h"

std::map<std::string, Dialog::CharInfo> Dialog::charInfo LIFETIME(LIFE_DIALOG);
std::list<std::string> Dialog::backlog LIFETIME(LIFE_DIALOG);
Text Dialog::cname LIFETIME(LIFE_DIALOG);
Text Dialog::dial LIFETIME(LIFE_DIALOG);
Parser Dialog::pars LIFETIME(LIFE_DIALOG);
Choice Dialog::choice LIFETIME(LIFE_DIALOG);

namespace {

const size_t BACKLOG_SIZE = 100;
// A click pages on only this long after the page's last letter or append,
// so that a click meant to complete the text does not also skip it.
const Uint32 CLICK_GUARD_MS = 250;

// Scales each channel from 0–255 to one digit by ×9/255 (255 gives 9, 128 gives 4), so the code is
// COLOR_CODE plus three digits, which fits the 8-byte buffer with its NUL.
std::string ColorCode(const Text& text) {
    char code[8];
    snprintf(code, sizeof code, "%c%d%d%d", COLOR_CODE, text.color[0] * 9 / 255, text.color[1] * 9 / 255,
             text.color[2] * 9 / 255);
    return code;
}

// The selector handles the click first. The parser gets the option's value when the index is in
// range, else the raw index, which select ignores. Only once the choice is done is the option text
// recorded and the parser paged on.
void ClickChoice(int x, int y) {
    Choice& choice = Dialog::choice;
    choice.click(x, y);
    bool hasOption = choice.selected >= 0 && choice.selected < static_cast<int>(choice.opts.size());
    Dialog::pars.select(hasOption ? choice.opts[choice.selected].value : choice.selected);
    if (choice.state != CHOICE_DONE) return;
    if (hasOption) Dialog::addBacklog(choice.opts[choice.selected].text);
    Dialog::pars.next();
}

// The page is recorded before the colour is reset to white, so addBacklog still tags it with the
// speaker's colour. The name, when shown, precedes the text.
void ClickPage() {
    const std::string& name = Dialog::cname.GetText();
    Dialog::addBacklog(name.empty() ? Dialog::dial.GetText() : name + " " + Dialog::dial.GetText());
    Dialog::dial.SetColor(255, 255, 255, 255);
    Dialog::cname.SetText("", false);
    Dialog::pars.next();
}

}  // namespace

// Must run before Parser::LoadFile or Dialog::start, since those dereference pars.text.
void Dialog::init() {
    pars.choice = &choice;
    pars.text = &dial;
    dial.Construct(8, 320, 784, 152, "");
    cname.Construct(32, 288, 760, 24, "");
    dial.SetColor(255, 255, 255, 255);
    dial.SetShadowColor(0, 0, 0, 255);
    dial.EnableShadow(true);
    cname.SetColor(0, 0, 0, 255);
    cname.SetShadowColor(255, 255, 255, 255);
    cname.EnableShadow(true);
    choice.imgRight = engine.LoadIMG("hud/dial_opt_right.png");
    choice.imgLeft = engine.LoadIMG("hud/dial_opt_left.png");
}

void Dialog::update() { pars.Parse(); }

void Dialog::print() {
    if (!isOn()) return;
    pars.Show();
    dial.Show();
    cname.Show();
    choice.print();
}

// LoadFile puts the script at node 1; the node and line are then overridden with the requested
// ones. The delay is cleared so the batch runs on the next update.
void Dialog::start(const std::string& file, int node) {
    pars.LoadFile(file);
    pars.node = node;
    pars.line = 0;
    pars.delay = 0;
    pars.busy = true;
}

bool Dialog::isOn() { return pars.state != PARSER_OFF; }

bool Dialog::isBusy() { return pars.busy; }

// Clicks are ignored while a batch is due. A click during the reveal, or within CLICK_GUARD_MS of
// the last letter, only completes the text.
void Dialog::click(int x, int y) {
    if (pars.busy) return;
    if (!dial.IsTextReady() || engine.GetTicks() - dial.lastTick <= CLICK_GUARD_MS) {
        dial.SetReady();
        return;
    }
    if (pars.state == PARSER_CHOICE) {
        ClickChoice(x, y);
    } else {
        ClickPage();
    }
}

void Dialog::addBacklog(const std::string& line) {
    if (line.empty()) return;
    // Beyond BACKLOG_SIZE entries, the oldest line is dropped.
    backlog.push_back(static_cast<unsigned char>(line[0]) == COLOR_CODE ? line : ColorCode(dial) + line);
    if (backlog.size() > BACKLOG_SIZE) backlog.pop_front();
}

const std::list<std::string>& Dialog::getBacklog() { return backlog; }

void Dialog::addChar(const std::string& key, unsigned char r, unsigned char g, unsigned char b,
                     const std::string& name) {
    charInfo.insert({key, CharInfo{r, g, b, name}});
}

// An unknown key is shown as the name itself and leaves the text colour alone. A registered one
// recolours the text and shows its name at once.
void Dialog::setChar(const std::string& key) {
    auto found = charInfo.find(key);
    if (found == charInfo.end()) {
        cname.SetText(key, false);
        return;
    }
    const CharInfo& speaker = found->second;
    dial.SetColor(speaker.r, speaker.g, speaker.b, 255);
    cname.SetText(speaker.name, false);
    cname.SetReady();
}

void Dialog::delChar(const std::string& key) { charInfo.erase(key); }

void Dialog::clear() {
    charInfo.clear();
    backlog.clear();
}

Parser* Dialog::getParser() { return &pars; }
