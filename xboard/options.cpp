#include "xboard/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/options.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "search/search.h"
#include "tablebase/syzygy.h"
#include "xboard/input.h"

namespace {

constexpr int MAX_RESIGN_THRESHOLD = 32767;  // no score lies beyond it

enum OptionType { OPTION_CHECK, OPTION_SPIN };

// An option: its name in the front end, its type and range, its current
// value and how a new value is applied. A check option takes 0 or 1.
struct XboardOption {
    const char* name;
    OptionType type;
    int minimum;
    int maximum;
    int (*current)();
    void (*apply)(int value);
};

constexpr XboardOption xboardOptions[] = {
    {"Resign threshold", OPTION_SPIN, 0, MAX_RESIGN_THRESHOLD, [] { return resign; }, SetResignThreshold},
    {"Kibitz", OPTION_CHECK, 0, 1, [] { return kibitz; }, SetKibitz},
    {"Log file", OPTION_CHECK, 0, 1, [] { return logfile; }, SetLogging},
    {"Own book", OPTION_CHECK, 0, 1, [] { return bOwnBook; }, SetOwnBook},
    {"Tablebase compression", OPTION_SPIN, 0, 9, [] { return egtbcompressiontype; },
     [](int scheme) { SetTablebaseCompression(scheme); }},
    {"Syzygy probe depth", OPTION_SPIN, 1, MAX_SYZYGY_PROBE_DEPTH, [] { return syzygyProbeDepth; },
     [](int depth) { syzygyProbeDepth = depth; }},
    {"Syzygy 50-move rule", OPTION_CHECK, 0, 1, [] { return syzygy50MoveRule; }, [](int on) { syzygy50MoveRule = on; }},
    {"Syzygy probe limit", OPTION_SPIN, 0, MAX_SYZYGY_PROBE_LIMIT, [] { return syzygyProbeLimit; },
     [](int pieces) { syzygyProbeLimit = pieces; }},
    {"Multi-PV", OPTION_SPIN, 1, MAX_LINES, [] { return multiPv; }, [](int lines) { multiPv = lines; }},
    {"Limit strength", OPTION_CHECK, 0, 1, [] { return bLimitStrength; }, [](int on) { bLimitStrength = on; }},
    {"Elo", OPTION_SPIN, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX, [] { return nStrengthElo; },
     [](int elo) { nStrengthElo = elo; }},
};

const XboardOption* FindOption(const std::string& name) {
    for (const XboardOption& option : xboardOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

}  // namespace

void PrintOptionFeatures() {
    for (const XboardOption& option : xboardOptions) {
        // A value from Belvane.ini outside the range is shown at its bound,
        // which behaves the same (a resign threshold below 500 never resigns).
        const int value = std::clamp(option.current(), option.minimum, option.maximum);
        if (option.type == OPTION_CHECK) {
            std::printf("feature option=\"%s -check %d\"\n", option.name, value);
        } else {
            std::printf("feature option=\"%s -spin %d %d %d\"\n", option.name, value, option.minimum, option.maximum);
        }
    }
}

void HandleOption() {
    const std::string setting = CommandArgument();
    const size_t equals = setting.find('=');
    const XboardOption* option = FindOption(setting.substr(0, equals));
    if (option == nullptr) return RefuseCommand("unknown option");
    int value = 0;
    if (equals == std::string::npos || !ParseInteger(setting.c_str() + equals + 1, &value) ||
        value < option->minimum || value > option->maximum) {
        char reason[96];
        if (option->type == OPTION_CHECK) {
            std::snprintf(reason, sizeof reason, "%s takes 0 or 1", option->name);
        } else {
            std::snprintf(reason, sizeof reason, "%s takes a whole number from %d to %d", option->name,
                          option->minimum, option->maximum);
        }
        return RefuseCommand(reason);
    }
    option->apply(value);
    LogPrintf("< Finished option %s=%d\n", option->name, value);
}
