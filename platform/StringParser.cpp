// platform/StringParser.cpp
#include "platform/StringParser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Tokenizes at once, so items matches text from construction on.
StringParser::StringParser(std::string text, std::string delimiters)
    : text(std::move(text)), delimiters(std::move(delimiters)) {
    parse();
}

void StringParser::parse() {
    items.clear();
    const char* s = text.c_str();
    const char* delims = delimiters.data();
    const size_t delimCount = delimiters.size();
    const int n = (int)text.size();
    int start = 0, length = 0;
    // The loop runs to p == n and reads the NUL that c_str puts after the text, so a token at the
    // very end is closed and recorded; a NUL inside the text splits tokens the same way.
    for (int p = 0; p <= n; ++p) {
        const char c = s[p];
        bool separator = c == 0;
        for (size_t d = 0; d < delimCount && !separator; ++d) separator = c == delims[d];
        if (!separator) {
            if (length == 0) start = p;
            ++length;
        } else if (length > 0) {
            // Tokens go in as start, length pairs: "a  bc" with delimiter " " gives items 0, 1, 3,
            // 2.
            items.push_back(start);
            items.push_back(length);
            length = 0;
        }
    }
}

std::string StringParser::show(int i) const {
    if (!valid(i)) return "";
    return text.substr(start(i), items[2 * i + 1]);
}

int StringParser::val(int i) const { return valid(i) ? atoi(show(i).c_str()) : 0; }

float StringParser::valf(int i) const { return valid(i) ? (float)atof(show(i).c_str()) : 0.0f; }

bool StringParser::isVal(int i) const {
    if (!valid(i)) return false;
    std::string token = show(i);
    char written[16];
    // Round trip through atoi and "%d": "42" and "-7" pass, "042", "+42" and "4x" fail; 16 bytes
    // hold the longest int, "-2147483648".
    snprintf(written, sizeof written, "%d", atoi(token.c_str()));
    return token == written;
}

int StringParser::find(std::string s) const {
    const char* wanted = s.c_str();
    // strlen ends s at its first NUL; lengths are compared before the text, and the first match in
    // token order wins.
    const size_t length = strlen(wanted);
    for (int i = 0; i < count(); ++i)
        if ((size_t)items[2 * i + 1] == length && text.compare(start(i), length, wanted) == 0) return i;
    return -1;
}

void StringParser::setText(const std::string& s) {
    text.assign(s);
    parse();
}

void StringParser::setDelimiter(std::string s) {
    delimiters = std::move(s);
    parse();
}

StringParser& StringParser::operator=(const char* s) {
    setText(s ? s : "");
    return *this;
}

StringParser& StringParser::operator=(const std::string& s) {
    setText(s);
    return *this;
}

void StringParser::del(int i) { del(i, i); }

void StringParser::del(int a, int b) {
    if (a < 0 || a > b || b >= count()) return;
    const int from = start(a);
    // The erase ends where token b + 1 begins, taking the delimiters after b: "a b c" less token 1
    // is "a c"; when b is the last token the delimiters before it stay.
    const int to = b + 1 < count() ? start(b + 1) : end(b);
    text.erase(from, to - from);
    parse();
}

void StringParser::ins(int i, std::string s) {
    if (i < -1 || i >= count()) return;
    // With no token i + 1 the text goes at the end of the line.
    insertAt(i + 1 < count() ? start(i + 1) : text.size(), s);
}

void StringParser::swap(int i, std::string s) {
    if (!valid(i)) return;
    // Taken before del, which tokenizes again and shifts the indices.
    const int position = start(i);
    del(i);
    insertAt(position, s);
}

void StringParser::insertAt(size_t position, const std::string& s) {
    text.insert(position, s);
    // With no delimiters nothing is added, and s joins the token after it.
    if (!delimiters.empty()) text.insert(position + s.size(), 1, delimiters[0]);
    parse();
}
