// tests/support/ScriptHarness.h
// Runs scripts through the real dialog box and interpreter: writes script
// files under a fresh data directory, puts the dialog box, the stores and
// the panel back to their start, and drives frames and clicks by hand on
// the test clock. No window is needed as long as nothing is drawn.
#pragma once
#include <string>

#include "support/FakeClock.h"
#include "support/TempDataDir.h"

class Parser;

class ScriptHarness {
public:
    TempDataDir dir;
    FakeClock clock{1000};

    ScriptHarness();
    ~ScriptHarness();

    // Writes data/npc/<name> holding the group "dialog" with these lines.
    void script(const std::string& name, const std::string& lines) const;
    // Copies tests/fixtures/scripts/<name> to data/npc/<name>.
    void fixture(const std::string& name) const;
    void start(const std::string& name, int node = 1);
    // One game frame of `seconds`: the clock moves, `delta` is set, one step.
    void frame(float seconds = 0.02f);
    // The reader's click long after the page's last letter: it completes
    // the page first when letters are still hidden, then clicks again.
    void click(int x = 400, int y = 400);
    // Frames until no batch is due (at most `limit`); the frames run.
    int settle(int limit = 1000);

    Parser& parser() const;
    const std::string& page() const;  // the dialog text box's text
    const std::string& name() const;  // the name box's text
};
