// The manual page's ENGINE OPTIONS against the option table: each dialect's
// subsection lists the rows the dialect shows, in its handshake's order,
// each with its type and, for a spin, its bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "driver/option_table.h"
#include "search/search.h"

namespace {

constexpr char MANUAL[] = BELVANE_SOURCE_DIR "/packaging/belvane.6";

// One option entry of the page: ".BR NAME \" (WHAT)\"", NAME quoted when
// it holds a blank.
struct ManualEntry {
    std::string name;
    std::string what;
};

// The text between the first pair of quotes from position from.
std::string Quoted(const std::string& line, size_t from, size_t* end) {
    const size_t open = line.find('"', from);
    const size_t close = line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) return "";
    *end = close + 1;
    return line.substr(open + 1, close - open - 1);
}

ManualEntry ReadEntry(const std::string& line) {
    const std::string rest = line.substr(4);
    ManualEntry entry;
    size_t end = 0;
    if (rest[0] == '"') {
        entry.name = Quoted(rest, 0, &end);
    } else {
        end = rest.find(' ');
        entry.name = rest.substr(0, end);
    }
    const std::string what = Quoted(rest, end, &end);
    if (what.size() > 3) entry.what = what.substr(2, what.size() - 3);  // " (" ... ")"
    return entry;
}

// The entries of the subsection of ENGINE OPTIONS that starts with heading.
std::vector<ManualEntry> ManualOptions(const std::string& heading) {
    std::ifstream page(MANUAL);
    std::vector<ManualEntry> entries;
    bool inSection = false;
    bool inSubsection = false;
    bool afterTag = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inSection = line == ".SH ENGINE OPTIONS";
            inSubsection = false;
        }
        if (line.rfind(".SS", 0) == 0) inSubsection = inSection && line.rfind(".SS " + heading, 0) == 0;
        if (inSubsection && afterTag && line.rfind(".BR ", 0) == 0) entries.push_back(ReadEntry(line));
        afterTag = line == ".TP";
    }
    return entries;
}

std::string TypeWord(OptionType type) {
    switch (type) {
        case OPTION_CHECK: return "check";
        case OPTION_SPIN: return "spin";
        case OPTION_BUTTON: return "button";
        case OPTION_STRING: return "string";
    }
    return "";
}

// What the page says of a row: its type, and a spin's bounds.
std::string Expected(const OptionRow& row) {
    const std::string type = TypeWord(row.type);
    if (row.type != OPTION_SPIN) return type;
    const std::string highest =
        row.highest == MaxSearchThreads ? "the machine's thread count" : std::to_string(row.highest());
    return type + ", " + std::to_string(row.lowest()) + " to " + highest;
}

void ExpectInStep(OptionDialect dialect, const std::string& heading) {
    const std::vector<ManualEntry> entries = ManualOptions(heading);
    const OptionListing rows = OptionRows(dialect);
    ASSERT_EQ(entries.size(), static_cast<size_t>(rows.count)) << heading;
    for (int index = 0; index < rows.count; ++index) {
        const OptionRow& row = *rows.rows[index];
        EXPECT_EQ(entries[index].name, row.names[dialect]) << heading << " entry " << index;
        EXPECT_EQ(entries[index].what, Expected(row)) << row.names[dialect];
    }
}

TEST(Manual, ListsTheXboardOptionsOfTheTable) { ExpectInStep(DIALECT_XBOARD, "xboard"); }

TEST(Manual, ListsTheUciOptionsOfTheTable) { ExpectInStep(DIALECT_UCI, "UCI"); }

}  // namespace
