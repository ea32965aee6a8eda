// tests/support/ScriptHarness.cpp
#include "support/ScriptHarness.h"

#include <fstream>
#include <iterator>

#include "platform/Engine.h"
#include "story/Dialog.h"
#include "story/game.h"

namespace {

// The two choice-arrow images that ForgetArrowImages looks up in srfInfos; a name with no record
// there is skipped.
const char* const kArrowImages[] = {"hud/dial_opt_right.png", "hud/dial_opt_left.png"};

// Puts the dialog statics back to default objects, empties the background list and both stores
// (including db's file name), marks the engine running and zeroes the frame delta. The constructor
// runs it before Dialog::init and the destructor runs it again, so one test's script state does
// not reach the next.
void ResetStory() {
    Dialog::pars = Parser();
    Dialog::clear();
    Dialog::dial = Text();
    Dialog::cname = Text();
    Dialog::choice = Choice();
    dialbg.clear();
    db.clear();
    db.file.clear();
    dbGlobal.clear();
    engine.running = true;
    delta = 0;
}

// The arrows fail to load here: their cache records hold no texture, so
// dropping them frees nothing and leaves the cache as the test found it.
void ForgetArrowImages() {
    for (const char* name : kArrowImages) {
        auto found = srfInfos.find(name);
        // Only records whose texture is 0 are erased; a record that did get a texture stays in the
        // cache.
        if (found != srfInfos.end() && found->second.surface.texture == 0) srfInfos.erase(found);
    }
}

}  // namespace

ScriptHarness::ScriptHarness() {
    ResetStory();
    Dialog::init();
}

ScriptHarness::~ScriptHarness() {
    ResetStory();
    ForgetArrowImages();
}

void ScriptHarness::script(const std::string& name, const std::string& lines) const {
    dir.write("npc/" + name, "[dialog]\n" + lines);
}

void ScriptHarness::start(const std::string& name, int node) { Dialog::start(name, node); }

void ScriptHarness::frame(float seconds) {
    // Seconds become whole milliseconds, truncated: the default 0.02 moves the clock by 20 ms,
    // while delta keeps the exact float.
    clock.advance(static_cast<Uint32>(seconds * 1000));
    delta = seconds;
    Dialog::update();
}

void ScriptHarness::click(int x, int y) {
    clock.advance(1000);
    if (!Dialog::dial.IsTextReady()) Dialog::click(x, y);  // only completes the page
    Dialog::click(x, y);
}

void ScriptHarness::fixture(const std::string& name) const {
    // If the fixture cannot be opened, the stream yields no bytes and an empty script file is
    // written.
    std::ifstream in(std::string(MERVALA_FIXTURES) + "/scripts/" + name, std::ios::binary);
    dir.write("npc/" + name, std::string(std::istreambuf_iterator<char>(in), {}));
}

int ScriptHarness::settle(int limit) {
    int frames = 0;
    // Stops at the first of three cases: nothing is due, the dialog has closed, or limit frames
    // have run. A result equal to limit may mean the limit cut the run short.
    while (Dialog::isBusy() && Dialog::isOn() && frames < limit) {
        frame();
        ++frames;
    }
    return frames;
}

Parser& ScriptHarness::parser() const { return Dialog::pars; }

const std::string& ScriptHarness::page() const { return Dialog::dial.GetText(); }

const std::string& ScriptHarness::name() const { return Dialog::cname.GetText(); }
