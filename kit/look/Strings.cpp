/*
 * Turns CSV text into a lookup from id to column name to text, and serves tooltips from it.
 * parseCsv splits the text into raw records; StringTable::fromCsv takes the column names from the
 * first record and makes a row of each later one that has a new id. Strings keeps only the
 * resulting rows and converts to and from UTF-8 at its edges. Bad input raises no error: it ends
 * in missing rows, and lookups then return empty text.
 */
#include "Strings.h"

namespace norvek
{

namespace detail
{

std::vector<std::vector<std::string>> parseCsv (const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool inQuotes = false;

    const auto endRecord = [&]
    {
        // A moved-from string or vector has an unspecified value, so both are cleared before they
        // are filled again.
        record.push_back (std::move (field));
        field.clear();
        records.push_back (std::move (record));
        record.clear();
    };

    size_t i = text.compare (0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const auto n = text.size();
    for (; i < n; ++i)
    {
        const auto c = text[i];
        if (inQuotes)
        {
            if (c == '"')
            {
                // A doubled quote inside quotes stands for one quote character; a single one ends
                // the quoted section.
                if (i + 1 < n && text[i + 1] == '"')
                {
                    field += '"';
                    ++i;
                }
                else
                {
                    inQuotes = false;
                }
            }
            else
            {
                field += c;
            }
            continue;
        }

        switch (c)
        {
            case '\r':
                // CR LF is consumed as one record end; otherwise the LF would add a blank record.
                if (i + 1 < n && text[i + 1] == '\n')
                    ++i;
                endRecord();
                break;
            case '\n':
                endRecord();
                break;
            case '"':
                // A quote opens a section anywhere in a field, not just at its start: ab"c,d"e
                // gives the one field abc,de.
                inQuotes = true;
                break;
            case ',':
                record.push_back (std::move (field));
                field.clear();
                break;
            default:
                field += c;
                break;
        }
    }

    // Stores a last record that has no line end. After a final line feed both are empty, so no
    // extra record appears.
    if (! field.empty() || ! record.empty())
        endRecord();

    return records;
}

std::string trim (std::string s)
{
    const auto blank = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t start = 0;
    while (start < s.size() && blank (s[start]))
        ++start;
    auto end = s.size();
    while (end > start && blank (s[end - 1]))
        --end;
    return s.substr (start, end - start);
}

StringTable StringTable::fromCsv (const std::string& text)
{
    StringTable table;
    const auto records = parseCsv (text);
    if (records.empty())
        return table;

    std::vector<std::string> header;
    for (const auto& cell : records.front())
    {
        auto name = trim (cell);
        // Only ASCII letters are lowered, and only in column names: ids stay case-sensitive, and
        // lookups must give the column in lower case.
        for (auto& ch : name)
            if (ch >= 'A' && ch <= 'Z')
                ch = (char) (ch - 'A' + 'a');
        header.push_back (std::move (name));
    }

    // Without a named second column the whole table stays empty.
    if (header.size() < 2 || header[1].empty())
        return table;

    for (size_t r = 1; r < records.size(); ++r)
    {
        const auto& record = records[r];
        if (record.empty())
            continue;

        auto id = trim (record[0]);
        // A blank line arrives as one empty field and is dropped here, as is a repeat of an id
        // already stored.
        if (id.empty() || table.rows.count (id) != 0)
            continue;

        std::map<std::string, std::string> columns;
        // A short record simply lacks its last columns, and cells beyond the header or under an
        // unnamed column are ignored.
        for (size_t j = 1; j < header.size() && j < record.size(); ++j)
            if (! header[j].empty())
                columns[header[j]] = trim (record[j]);

        table.rows.emplace (std::move (id), std::move (columns));
    }

    return table;
}

std::string StringTable::get (const std::string& id, const std::string& column) const
{
    const auto row = rows.find (id);
    if (row == rows.end())
        return {};

    const auto cell = row->second.find (column);
    return cell == row->second.end() ? std::string() : cell->second;
}

} // namespace detail

Strings Strings::fromCsv (const juce::String& text)
{
    Strings strings;
    strings.rows = std::move (detail::StringTable::fromCsv (text.toStdString()).rows);
    return strings;
}

juce::String Strings::tooltip (juce::StringRef id) const
{
    const auto row = rows.find (std::string (id.text.getAddress()));
    if (row == rows.end())
        return {};

    // Matches the header in any letter case, since fromCsv lowers column names.
    const auto cell = row->second.find ("tooltip");
    return cell == row->second.end() ? juce::String() : juce::String::fromUTF8 (cell->second.c_str(), (int) cell->second.size());
}

} // namespace norvek
