// The UCI options, in the names and types UCI front ends recognise.
#include "uci/options.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "driver/option_table.h"
#include "uci/input.h"
#include "uci/output.h"

namespace {

constexpr char EMPTY_STRING[] = "<empty>";

// Option names are compared without case.
bool SameName(const char* name, const char* rowName) { return strcasecmp(name, rowName) == 0; }

// A check reads "true" or "false" (any case), the other rows as the table
// reads them.
int ReadValue(const OptionRow& row, const char* text, int* value) {
    if (row.type != OPTION_CHECK) return ReadOptionValue(row, text, value);
    if (strcasecmp(text, "true") == 0) *value = 1;
    else if (strcasecmp(text, "false") == 0) *value = 0;
    else return 0;
    return 1;
}

// "<empty>" is how front ends send an empty string.
const char* StringValue(const char* text) { return std::strcmp(text, EMPTY_STRING) == 0 ? "" : text; }

void SendOption(const OptionRow& row) {
    const char* name = row.names[DIALECT_UCI];
    switch (row.type) {
        case OPTION_CHECK:
            UciSend("option name %s type check default %s", name, row.current() ? "true" : "false");
            break;
        case OPTION_SPIN:
            UciSend("option name %s type spin default %d min %d max %d", name, row.current(), row.lowest(),
                    row.highest());
            break;
        case OPTION_BUTTON:
            UciSend("option name %s type button", name);
            break;
        case OPTION_STRING:
        {
            const char* value = row.currentText();
            UciSend("option name %s type string default %s", name, value[0] != 0 ? value : EMPTY_STRING);
        }
            break;
    }
}

// The name and value of "setoption name NAME value VALUE": the name's words
// up to "value" joined by single blanks, the value the rest of the line.
void SplitSetOption(char* line, char* name, int nameSize, const char** value) {
    char* saved = nullptr;
    strtok_r(line, " \t\r\n", &saved);  // setoption
    char* word = strtok_r(nullptr, " \t\r\n", &saved);
    if (word == nullptr || std::strcmp(word, "name") != 0) word = nullptr;
    name[0] = 0;
    *value = "";
    int length = 0;
    while (word != nullptr && (word = strtok_r(nullptr, " \t\r\n", &saved)) != nullptr) {
        if (std::strcmp(word, "value") == 0) {
            *value = saved != nullptr ? saved + std::strspn(saved, " \t") : "";
            break;
        }
        length +=
            std::snprintf(name + length, static_cast<size_t>(nameSize - length), "%s%s", length > 0 ? " " : "", word);
        if (length >= nameSize) length = nameSize - 1;
    }
}

}  // namespace

void SendUciOptions() {
    for (const OptionRow* row : OptionRows(DIALECT_UCI)) SendOption(*row);
}

void SetOptionCommand() {
    char name[UCI_WORD_SIZE];
    const char* rawValue;
    SplitSetOption(uciLine, name, sizeof name, &rawValue);
    char text[UCI_WORD_SIZE];
    std::snprintf(text, sizeof text, "%s", rawValue);
    // The value ends at the line end; blanks at its end are no part of it.
    size_t length = std::strcspn(text, "\r\n");
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
    text[length] = 0;
    const OptionRow* row = FindOption(DIALECT_UCI, name, SameName);
    if (row == nullptr) return UciSend("info string unknown option \"%s\"", name);
    int value = 0;
    if (!ReadValue(*row, text, &value) || !SetOption(*row, value, StringValue(text))) {
        UciSend("info string option %s: value \"%s\" refused, nothing changed", row->names[DIALECT_UCI], text);
    }
}
