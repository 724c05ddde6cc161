#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

namespace norvek
{

namespace detail
{

// The records of a CSV text, each a list of raw (untrimmed) fields: optional
// UTF-8 byte-order mark, LF, CR or CR LF record ends, double-quoted sections
// with doubled quotes. Never fails; an unterminated quote ends with the text.
// Any thread.
std::vector<std::vector<std::string>> parseCsv (const std::string& text);

// Removes spaces, tabs, CR and LF at both ends, nothing else. Any thread.
std::string trim (std::string s);

// Id to column name to text, from a CSV whose header names the columns and
// whose first column holds the id; the first record of an id wins. A plain value.
struct StringTable
{
    static StringTable fromCsv (const std::string& text);

    // The text, or empty when the id or the column is absent.
    std::string get (const std::string& id, const std::string& column) const;

    std::map<std::string, std::map<std::string, std::string>> rows;
};

} // namespace detail

// The interface's help texts, read once from the embedded strings.csv. A plain
// value owned by the product editor; message thread.
class Strings
{
public:
    static Strings fromCsv (const juce::String& text);

    // The id's "tooltip" text, empty when absent.
    juce::String tooltip (juce::StringRef id) const;

    std::map<std::string, std::map<std::string, std::string>> rows;
};

} // namespace norvek
