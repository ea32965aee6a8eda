// tests/support/ImageCacheTest.h
// Drawing tests that load images: a data directory of their own and an
// image cache emptied before and after each test, so that every test gets
// its own textures and leaves none behind for the next.
#pragma once
#include "support/GlTest.h"
#include "support/TempDataDir.h"

// Gives back every cached image, deleting its texture, so that the next
// test reads its own files.
void EmptyImageCache();

class ImageCacheTest : public GlTest {
protected:
    TempDataDir dir;
    void SetUp() override;
    void TearDown() override;
};
