// tests/game_lifetime/probe.cpp
// Stands in for the program's entry point around the real game state: it
// prints the build line first as the entry does, shows what the global store
// held when it began, then leaves an image in the overlay and binds the
// story's store to a slot, and ends with the status it is given. What the
// statics print and write after that is what the test checks.
#include <cstdio>
#include <cstdlib>

#include "platform/Engine.h"
#include "story/game.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    printf("Build: %s %s\n", __DATE__, __TIME__);
    printf("runs before: %d\n", dbGlobal.getVal("runs"));
    dbGlobal.setVal("runs", dbGlobal.getVal("runs") + 1);
    fade.set(engine.LoadIMG("fade/fade_00.png"));
    fade.set(255, 0, 1);
    db.load(argv[1]);
    db.setVal("story", 5);
    return atoi(argv[2]);
}
