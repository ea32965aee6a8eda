// tests/platform/crc32_test.cpp
#include "platform/crc32.h"

#include <gtest/gtest.h>

#include <string>

// One input with the CRC both forms of crc32 must give for it.
struct CrcCase {
    std::string bytes;
    unsigned int crc;
};

const CrcCase kCrcCases[] = {
    {"123456789", 0xCBF43926u},  // the standard check value
    {"a", 0xE8B7BE43u},
    {"abc", 0x352441C2u},
    {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    {"\xFF\x80", 0x3F456CADu},  // bytes above 0x7F are not sign-extended
    {"say", 0xFCC99C65u},       // script command words
    {"strnl", 0x74028DADu},
    {"w8", 0x09A54550u},
};

// The nul-terminated form and the counted form must agree on every case.
TEST(Crc32, GivesTheStandardCrcOfAString) {
    for (const CrcCase& c : kCrcCases) {
        EXPECT_EQ(crc32(c.bytes.c_str()), c.crc) << c.bytes;
        EXPECT_EQ(crc32(c.bytes.data(), (unsigned)c.bytes.size()), c.crc) << c.bytes;
    }
}

// Zero for a null pointer even when a length is given, and for zero length even with bytes
// present.
TEST(Crc32, NullAndEmptyGiveZero) {
    EXPECT_EQ(crc32(nullptr), 0u);
    EXPECT_EQ(crc32(""), 0u);
    EXPECT_EQ(crc32(nullptr, 5), 0u);
    EXPECT_EQ(crc32("abc", 0), 0u);
}

// The string form sees only "a", so it gives the same 0xE8B7BE43 as the "a" case. The counted form
// takes all three bytes.
TEST(Crc32, StringFormStopsAtTheFirstNulCountedFormDoesNot) {
    const char bytes[] = {'a', 0, 'b'};
    EXPECT_EQ(crc32(bytes), 0xE8B7BE43u);
    EXPECT_EQ(crc32(bytes, 3), 0x15E87871u);
}

// Each entry is rebuilt from its index: eight steps, each shifting right and XOR-ing 0xEDB88320
// when the bit shifted out was 1. Entries 1 and 255 are also checked against fixed values.
TEST(Crc32Table, EachEntryIsItsIndexAfterEightReflectedSteps) {
    EXPECT_EQ(Crc32Table[1], 0x77073096u);
    EXPECT_EQ(Crc32Table[255], 0x2D02EF8Du);
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int step = 0; step < 8; ++step) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        EXPECT_EQ(Crc32Table[n], c) << "entry " << n;
    }
}
