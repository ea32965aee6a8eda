// platform/Ini.cpp
#include "platform/Ini.h"

#include <algorithm>
#include <cstring>

#include "platform/File.h"

namespace {

// A header's ']' and a pair's '=' are looked for among the first 1024
// characters of a line only.
const size_t SCAN_LIMIT = 1024;

// Position of c among the characters 1 to 1023 of the line, or SCAN_LIMIT.
size_t ScanFor(const std::string& line, char c) {
    size_t limit = std::min(line.size(), SCAN_LIMIT);
    if (limit < 2) return SCAN_LIMIT;
    const char* found = (const char*)memchr(line.data() + 1, c, limit - 1);
    return found ? (size_t)(found - line.data()) : SCAN_LIMIT;
}

// The name of a "[name]" line; false when the line names no group.
bool HeaderName(const std::string& line, std::string& name) {
    size_t close = ScanFor(line, ']');
    if (close == SCAN_LIMIT && line.size() < SCAN_LIMIT) return false;
    name.assign(line, 1, close - 1);
    return true;
}

}  // namespace

Ini& Ini::operator=(const Ini& other) {
    entries = other.entries;
    cursor = entries.end();
    return *this;
}

bool Ini::open(const std::string& file, const std::string& group) {
    clear();
    File in;
    if (!in.Open(file)) return false;
    std::string line, name;
    bool inGroup = false;
    while (in.Good()) {
        in.Getline(line, '\n');
        if (line.empty() || line[0] == ';') continue;
        if (!inGroup) {
            inGroup = line[0] == '[' && HeaderName(line, name) && name == group;
            continue;
        }
        if (line[0] == '[') break;
        size_t split = ScanFor(line, '=');
        if (split < line.size()) entries.insert_or_assign(line.substr(0, split), line.substr(split + 1));
    }
    return true;
}

void Ini::get(const std::string& key, std::string& out) { out = entries[key]; }

bool Ini::getFirst(std::string& key, std::string& value) {
    if (entries.empty()) return false;
    cursor = entries.begin();
    key = cursor->first;
    value = cursor->second;
    return true;
}

bool Ini::getNext(std::string& key, std::string& value) {
    if (cursor == entries.end() || ++cursor == entries.end()) return false;
    key = cursor->first;
    value = cursor->second;
    return true;
}

void Ini::clear() {
    entries.clear();
    cursor = entries.end();
}
