// fuzz/support/FuzzWorld.h
// What the fuzz targets share: a check that stops the run, the one window
// with its OpenGL context, and a small game world (font, sprite table,
// character list, images) staged into a fresh data directory so that
// scripts and save slots have something real to act on.
#pragma once
#include <string>

#include "support/TempDataDir.h"

// A broken expectation is a finding: stop with a crash that libFuzzer records.
inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Saving a store syncs the file and its directory to disk, which there
// allows a few hundred saves a second: while this lives, dir's data/ is a
// directory in memory.
class MemoryData {
public:
    explicit MemoryData(const TempDataDir& dir);
    ~MemoryData();
    MemoryData(const MemoryData&) = delete;
    MemoryData& operator=(const MemoryData&) = delete;

private:
    std::string memory;
};

// Opens the 1000x600 OpenGL window and runs engine.Init once; later calls do
// nothing. A run without a display stops here with a message.
void OpenFuzzWindow();

// The world's images: every sprite image of the character definitions and
// the font image are this small PNG.
std::string SmallPng();

// Writes the font, its table, the character definitions and their images
// into dir's data/, then loads the font and the sprite table from there.
void StageWorld(const TempDataDir& dir);

// Gives back what a run put on stage: characters and the sprite table,
// background, overlay and pictures, the speakers and the history.
void ClearStage();
