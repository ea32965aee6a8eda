// shell/MainLoop.h
// Start-up once the window exists, one frame, and shut-down.
#pragma once
#include "platform/Engine.h"

extern Event event;  // each event of the frame, as it is taken from the queue

bool MainInit();  // false ends the program with status 1
void MainLoop();
void MainQuit();

// The frame-rate line's period: it begins at the first frame and again
// after each line. Tests begin it afresh.
struct FrameRate {
    bool started = false;
    Uint32 frameTimer = 0;  // clock at which the period began
    Uint32 frame = 0;       // frames counted in it
};
extern FrameRate frameRate;

// Keeps the frames to the display. Where the driver grants no wait for the
// display (software rendering, Xvfb, vsync off) the swap returns at once and
// the loop would spin a whole core: then each frame waits out the rest of
// its 1/60 s. Where the swap does wait, nothing waits here.
struct FramePacer {
    bool swapWaits = false;
    Uint32 beatStart = 0;  // clock at which the current second of paced frames began
    Uint32 beats = 0;      // frames paced in it
    bool onBeat = false;

    // Asks the driver whether the swap waits for the display.
    void askDriver();
    // A rate no display shows means the swap does not wait after all.
    void heardRate(float fps);
    // The milliseconds to wait after a frame that began at frameStart and
    // ends at now. Paced frames begin on a steady 1/60 s beat; a frame that
    // ends late waits for nothing, and the next one starts the beat again.
    Uint32 rest(Uint32 frameStart, Uint32 now);
};
extern FramePacer pacer;
// How the frame waits; tests put their own here.
extern void (*frameWait)(Uint32 ms);
