#include "xboard/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/option_table.h"
#include "driver/settings.h"
#include "xboard/input.h"

namespace {

const char* Name(const OptionRow& row) { return row.names[DIALECT_XBOARD]; }

// Option names are compared exactly, with case.
bool SameName(const char* name, const char* rowName) { return std::strcmp(name, rowName) == 0; }

// "option NAME=VALUE" refused for its value: what the option takes.
void RefuseValue(const OptionRow& row) {
    char reason[96];
    if (row.type == OPTION_CHECK) {
        std::snprintf(reason, sizeof reason, "%s takes 0 or 1", Name(row));
    } else {
        std::snprintf(reason, sizeof reason, "%s takes a whole number from %d to %d", Name(row), row.lowest(),
                      row.highest());
    }
    RefuseCommand(reason);
}

}  // namespace

void PrintOptionFeatures() {
    for (const OptionRow* row : OptionRows(DIALECT_XBOARD)) {
        // A value from Belvane.ini outside the range is shown at its bound,
        // which behaves the same (a resign threshold below 500 never resigns).
        const int value = std::clamp(row->current(), row->lowest(), row->highest());
        if (row->type == OPTION_CHECK) {
            std::printf("feature option=\"%s -check %d\"\n", Name(*row), value);
        } else {
            std::printf("feature option=\"%s -spin %d %d %d\"\n", Name(*row), value, row->lowest(), row->highest());
        }
    }
}

void HandleOption() {
    const std::string setting = CommandArgument();
    const size_t equals = setting.find('=');
    const OptionRow* row = FindOption(DIALECT_XBOARD, setting.substr(0, equals).c_str(), SameName);
    if (row == nullptr) return RefuseCommand("unknown option");
    int value = 0;
    const char* text = equals == std::string::npos ? "" : setting.c_str() + equals + 1;
    if (!ReadOptionValue(*row, text, &value) || !SetOption(*row, value, text)) return RefuseValue(*row);
    LogPrintf("< Finished option %s=%d\n", Name(*row), value);
}
