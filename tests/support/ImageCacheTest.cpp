// tests/support/ImageCacheTest.cpp
#include "support/ImageCacheTest.h"

#include "platform/Engine.h"

// Ends only if FreeIMG removes the entry it frees.
void EmptyImageCache() {
    while (!srfInfos.empty()) engine.FreeIMG(srfInfos.begin()->second.surface);
}

void ImageCacheTest::SetUp() {
    GlTest::SetUp();
    // Drops entries without freeing their textures.
    srfInfos.clear();
}

void ImageCacheTest::TearDown() { srfInfos.clear(); }
