// platform/File.h
// A text file under the data directory, read line by line, character by
// character or number by number. Text mode is done here: a carriage return
// right before a line feed is dropped, so CR LF files read like LF files.
#pragma once
#include <fstream>
#include <string>

// The one rule for every name of a file under "data/" that a script, a save
// slot or the program gives: the name is relative, has no ".." part and no
// NUL byte, so the path stays inside "data/"; and the path names a regular
// file or nothing yet, so that a device or a pipe can neither block the frame
// nor feed it without end. True when "data/" + name may be opened; a refused
// name is then treated as a file that does not exist.
bool DataPathAllowed(const std::string& name);

class File {
public:
    unsigned size = 0;     // length in bytes, measured when opened
    std::ifstream stream;  // read through its buffer, CR LF folded to LF

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& name);  // "data/" + name; fails on a refused name
    void Close();

    // out = the characters up to the delimiter, which is consumed. The stream
    // fails only when nothing at all was read.
    void Getline(std::string& out, char delimiter);
    // At most n - 1 characters up to the delimiter, then a zero byte.
    void Getline(char* buffer, int n, char delimiter);
    int GetChar();  // -1 at the end of the file
    int GetInt();   // 0, and the stream failed, when no number can be read
    unsigned Tell();
    void Seek(unsigned position);  // 0 the start, 0xFFFFFFFF the end
    bool Good();

private:
    int next();  // one byte as text mode delivers it, or -1 at the end
};
