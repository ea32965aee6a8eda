// platform/Ini.h
// One group of key=value lines from a text file under the data directory.
// Keys and values keep their blanks (script keys are "node line"); a later
// duplicate wins; walks go in byte-wise key order, not file order.
#pragma once
#include <map>
#include <string>

class Ini {
public:
    std::map<std::string, std::string> entries;           // the group last read
    std::map<std::string, std::string>::iterator cursor;  // the walk's place

    Ini() : cursor(entries.end()) {}
    // A copy walks on its own: its cursor starts unset, like a new one.
    Ini(const Ini& other) : entries(other.entries), cursor(entries.end()) {}
    Ini& operator=(const Ini& other);
    ~Ini() { clear(); }

    // Reads group `group` of "data/" + file; false only when the file cannot
    // be opened. Only the first group of that name is read.
    bool open(const std::string& file, const std::string& group);
    void get(const std::string& key, std::string& out);  // adds a missing key, empty
    bool getFirst(std::string& key, std::string& value);
    bool getNext(std::string& key, std::string& value);
    void clear();
};
