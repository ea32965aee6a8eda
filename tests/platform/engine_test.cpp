// tests/platform/engine_test.cpp
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include "support/GlTest.h"

using EngineDraw = GlTest;

TEST_F(EngineDraw, FilledRectangleCoversItsLogicalArea) {
    engine.Blit(100, 50, 20, 10, (char)255, 0, 0, (char)255);
    EXPECT_EQ(LogicalPixel(100, 50), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(LogicalPixel(119, 59), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(LogicalPixel(120, 50), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(LogicalPixel(100, 60), (Rgba{0, 0, 0, 255}));
}
