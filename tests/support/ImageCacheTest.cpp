// tests/support/ImageCacheTest.cpp
#include "support/ImageCacheTest.h"

#include "platform/Engine.h"

void ImageCacheTest::SetUp() {
    GlTest::SetUp();
    srfInfos.clear();
}

void ImageCacheTest::TearDown() { srfInfos.clear(); }
