// tests/support/TempDataDir.h
// File tests work in a fresh temporary directory with its own data/: the
// program reads every path relative to "data/" under the working directory.
#pragma once
#include <string>

class TempDataDir {
public:
    std::string root;  // the temporary working directory
    TempDataDir();     // creates root and root/data, and changes into root
    ~TempDataDir();    // changes back and removes root with all it holds

    // Writes bytes to data/ plus name, making the directories on the way.
    void write(const std::string& name, const std::string& bytes) const;
    // The bytes of data/ plus name; empty when it cannot be read.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string previous;
};
