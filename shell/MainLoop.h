// shell/MainLoop.h
// Start-up once the window exists, one frame, and shut-down.
#pragma once

bool MainInit();
void MainLoop();
void MainQuit();
