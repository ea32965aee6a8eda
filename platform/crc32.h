// platform/crc32.h
// The standard CRC-32 (reflected polynomial 0xEDB88320): the interpreter
// knows its command words only by these values.
#pragma once
#include <cstdint>

extern const uint32_t Crc32Table[256];

unsigned int crc32(const char* s);                  // up to the NUL; 0 for null or ""
unsigned int crc32(const char* s, unsigned int n);  // n bytes, NULs too; 0 for null or 0
