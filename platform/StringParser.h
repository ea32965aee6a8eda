// platform/StringParser.h
// One line split into tokens at any character of a delimiter set (runs count
// as one, NUL separates too, no quoting). Every edit tokenizes the whole text
// again, so an index taken before an edit may name another token after it.
// Missing tokens read as "", 0 or 0.0.
#pragma once
#include <string>
#include <vector>

class StringParser {
public:
    std::vector<int> items;  // per token: start in text, length
    std::string text;
    std::string delimiters;  // the first one is what insertions add

    StringParser(std::string text, std::string delimiters);

    void parse();
    int count() const { return (int)items.size() / 2; }

    std::string operator[](int i) const { return show(i); }
    std::string show(int i) const;
    int val(int i) const;
    float valf(int i) const;
    bool isVal(int i) const;  // the token is an int written as "%d" writes it
    int find(std::string s) const;

    std::string getText() const { return text; }
    operator const char*() const { return text.c_str(); }
    // The text is copied into the line's own storage, which is kept.
    void setText(const std::string& s);
    void setDelimiter(std::string s);
    StringParser& operator=(const char* s);
    StringParser& operator=(const std::string& s);

    void del(int i);                  // token i and the delimiters after it
    void del(int a, int b);           // tokens a to b
    void ins(int i, std::string s);   // s and a delimiter before token i + 1
    void swap(int i, std::string s);  // token i becomes s and a delimiter

private:
    bool valid(int i) const { return i >= 0 && i < count(); }
    int start(int i) const { return items[2 * i]; }
    int end(int i) const { return items[2 * i] + items[2 * i + 1]; }
    void insertAt(size_t position, const std::string& s);
};
