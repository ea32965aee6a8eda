// platform/File.cpp
#include "platform/File.h"

#include <sys/stat.h>

#include <algorithm>

// Each part between slashes is checked on its own, so "a/../b" is refused while "a..b" and "a/"
// pass; the loop ends once start passes size, after the last part.
bool DataPathAllowed(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    struct stat st;
    if (stat(("data/" + name).c_str(), &st) != 0) return true;  // opening it finds it missing
    return S_ISREG(st.st_mode);
}

bool File::Open(const std::string& name) {
    if (!DataPathAllowed(name)) {
        // The failbit makes Good and every Getline and GetChar report failure, as a missing file
        // would.
        stream.setstate(std::ios::failbit);
        return false;
    }
    stream.open("data/" + name, std::ios::in);
    if (stream.fail()) return false;
    std::streambuf* buf = stream.rdbuf();
    // The size is measured on the buffer, seeking to its end and back, which leaves the stream's
    // state flags untouched.
    size = (unsigned)buf->pubseekoff(0, std::ios::end, std::ios::in);
    buf->pubseekpos(0, std::ios::in);
    return true;
}

void File::Close() { stream.close(); }

int File::next() {
    std::streambuf* buf = stream.rdbuf();
    int c = buf->sbumpc();
    // sgetc only peeks, so a CR not followed by LF is returned as it is and the byte after it
    // stays for the next call.
    if (c == '\r' && buf->sgetc() == '\n') c = buf->sbumpc();
    return c;
}

void File::Getline(std::string& out, char delimiter) {
    out.clear();
    if (!stream.good()) {
        stream.setstate(std::ios::failbit);
        return;
    }
    // Taken as unsigned because sbumpc yields bytes as 0 to 255; a negative char delimiter would
    // otherwise never match.
    const int stop = (unsigned char)delimiter;
    for (int c = next(); c != stop; c = next()) {
        if (c < 0) {
            // A last line with no delimiter sets only eofbit, so its text still counts as read;
            // the next call then fails.
            stream.setstate(out.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
            return;
        }
        out += (char)c;
    }
}

void File::Getline(char* buffer, int n, char delimiter) {
    if (n <= 0) return;
    int stored = 0;
    if (stream.good()) {
        const int stop = (unsigned char)delimiter;
        std::streambuf* buf = stream.rdbuf();
        while (stored < n - 1) {
            int c = next();
            if (c < 0) {
                stream.setstate(stored ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
                break;
            }
            if (c == stop) break;
            buffer[stored++] = (char)c;
        }
        // A full buffer still takes the delimiter that ends the line, and
        // meets the end of the file that follows it. The next character is
        // looked at as text mode delivers it: the CR of a CR LF is dropped.
        if (stored == n - 1) {
            // With n = 4 and the line abc then LF, three characters fill the buffer and the LF is
            // consumed here, so the next call does not return an empty line.
            int after = buf->sgetc();
            if (after == '\r') {
                buf->sbumpc();
                if (buf->sgetc() == '\n')
                    after = '\n';
                else
                    buf->sungetc();
            }
            if (after == stop)
                buf->sbumpc();
            else if (after < 0)
                stream.setstate(std::ios::eofbit);
        }
    } else {
        stream.setstate(std::ios::failbit);
    }
    // Written on every path past the n check, so a failed read leaves an empty string.
    buffer[stored] = 0;
}

int File::GetChar() {
    if (!stream.good()) {
        stream.setstate(std::ios::failbit);
        return -1;
    }
    int c = next();
    if (c < 0) stream.setstate(std::ios::eofbit | std::ios::failbit);
    return c;
}

int File::GetInt() {
    int value = 0;
    if (stream >> value) return value;
    return 0;
}

unsigned File::Tell() { return (unsigned)stream.tellg(); }

void File::Seek(unsigned position) {
    if (position == 0xFFFFFFFFu)
        stream.seekg(0, std::ios::end);
    else
        stream.seekg(position, std::ios::beg);
}

bool File::Good() { return stream.good(); }
