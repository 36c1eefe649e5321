// The UCI options, in the names and types UCI front ends recognise.
#include "uci/options.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/engine_state.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/syzygy.h"
#include "uci/input.h"
#include "uci/output.h"

namespace {

constexpr int MAX_HASH_MEGABYTES = 2048;
constexpr int MAX_COMPRESSION_SCHEME = 9;
constexpr char EMPTY_STRING[] = "<empty>";

enum OptionType { OPTION_CHECK, OPTION_SPIN, OPTION_BUTTON, OPTION_STRING };

struct UciOption {
    const char* name;
    OptionType type;
    int (*current)();                  // the value now (check, spin)
    int (*lowest)();                   // spin range
    int (*highest)();
    int (*apply)(int value, const char* text);  // 0 when the value is refused
    const char* (*currentText)() = nullptr;     // the value now (string)
};

int One() { return 1; }
int Zero() { return 0; }

int HashMegabytes() { return hashsize / ENTRIES_PER_MEGABYTE; }
int HashLimit() { return MAX_HASH_MEGABYTES; }
int CompressionLimit() { return MAX_COMPRESSION_SCHEME; }
int Ponder() { return bPonder; }
int OwnBook() { return bOwnBook; }
int Logging() { return logfile; }
int Threads() { return SearchThreadCount(); }
int ThreadLimit() { return MaxSearchThreads(); }
int Lines() { return multiPv; }
int LineLimit() { return MAX_LINES; }
int Compression() { return egtbcompressiontype; }
const char* GaviotaFolders() { return egtbfolder; }
const char* SyzygyFolders() { return syzygyPath.c_str(); }
// "<empty>" is how front ends send an empty string.
const char* StringValue(const char* text) { return std::strcmp(text, EMPTY_STRING) == 0 ? "" : text; }

const UciOption uciOptions[] = {
    {"Hash", OPTION_SPIN, HashMegabytes, One, HashLimit, [](int value, const char*) { return SetHashMegabytes(value); }},
    {"Clear Hash", OPTION_BUTTON, nullptr, nullptr, nullptr,
     [](int, const char*) {
         ClearHashTables();
         return 1;
     }},
    {"Threads", OPTION_SPIN, Threads, One, ThreadLimit, [](int value, const char*) { return SetThreads(value); }},
    {"MultiPV", OPTION_SPIN, Lines, One, LineLimit,
     [](int value, const char*) {
         multiPv = value;
         return 1;
     }},
    {"Ponder", OPTION_CHECK, Ponder, nullptr, nullptr,
     [](int value, const char*) {
         bPonder = value;
         return 1;
     }},
    {"OwnBook", OPTION_CHECK, OwnBook, nullptr, nullptr,
     [](int value, const char*) {
         SetOwnBook(value);
         return 1;
     }},
    {"GaviotaTbPath", OPTION_STRING, nullptr, nullptr, nullptr,
     [](int, const char* text) { return SetTablebaseFolders(StringValue(text)); }, GaviotaFolders},
    {"GaviotaTbCompression", OPTION_SPIN, Compression, Zero, CompressionLimit,
     [](int value, const char*) { return SetTablebaseCompression(value); }},
    {"SyzygyPath", OPTION_STRING, nullptr, nullptr, nullptr,
     [](int, const char* text) { return SetSyzygyFolders(StringValue(text)); }, SyzygyFolders},
    {"SyzygyProbeDepth", OPTION_SPIN, [] { return syzygyProbeDepth; }, One, [] { return MAX_SYZYGY_PROBE_DEPTH; },
     [](int value, const char*) {
         syzygyProbeDepth = value;
         return 1;
     }},
    {"Syzygy50MoveRule", OPTION_CHECK, [] { return syzygy50MoveRule; }, nullptr, nullptr,
     [](int value, const char*) {
         syzygy50MoveRule = value;
         return 1;
     }},
    {"SyzygyProbeLimit", OPTION_SPIN, [] { return syzygyProbeLimit; }, Zero, [] { return MAX_SYZYGY_PROBE_LIMIT; },
     [](int value, const char*) {
         syzygyProbeLimit = value;
         return 1;
     }},
    {"Log", OPTION_CHECK, Logging, nullptr, nullptr,
     [](int value, const char*) {
         SetLogging(value);
         return 1;
     }},
    {"UCI_LimitStrength", OPTION_CHECK, [] { return bLimitStrength; }, nullptr, nullptr,
     [](int value, const char*) {
         bLimitStrength = value;
         return 1;
     }},
    {"UCI_Elo", OPTION_SPIN, [] { return nStrengthElo; }, [] { return STRENGTH_ELO_MIN; },
     [] { return STRENGTH_ELO_MAX; },
     [](int value, const char*) {
         nStrengthElo = value;
         return 1;
     }},
    {"Strength Seed", OPTION_SPIN, [] { return static_cast<int>(nStrengthSeed); }, Zero, [] { return INT_MAX; },
     [](int value, const char*) {
         nStrengthSeed = static_cast<uint32_t>(value);
         SeedStrength();
         return 1;
     }},
};

void SendOption(const UciOption& option) {
    switch (option.type) {
        case OPTION_CHECK:
            UciSend("option name %s type check default %s", option.name, option.current() ? "true" : "false");
            break;
        case OPTION_SPIN:
            UciSend("option name %s type spin default %d min %d max %d", option.name, option.current(),
                    option.lowest(), option.highest());
            break;
        case OPTION_BUTTON:
            UciSend("option name %s type button", option.name);
            break;
        case OPTION_STRING:
        {
            const char* value = option.currentText();
            UciSend("option name %s type string default %s", option.name, value[0] != 0 ? value : EMPTY_STRING);
        }
            break;
    }
}

// The value of a check or spin option from its text; 0 when it is none.
int ReadValue(const UciOption& option, const char* text, int* value) {
    if (option.type == OPTION_CHECK) {
        if (strcasecmp(text, "true") == 0) *value = 1;
        else if (strcasecmp(text, "false") == 0) *value = 0;
        else return 0;
        return 1;
    }
    if (option.type != OPTION_SPIN) return 1;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || number < option.lowest() || number > option.highest()) return 0;
    *value = static_cast<int>(number);
    return 1;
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
        length += std::snprintf(name + length, static_cast<size_t>(nameSize - length), "%s%s", length > 0 ? " " : "", word);
        if (length >= nameSize) length = nameSize - 1;
    }
}

}  // namespace

void SendUciOptions() {
    for (const UciOption& option : uciOptions) SendOption(option);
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
    for (const UciOption& option : uciOptions) {
        if (strcasecmp(name, option.name) != 0) continue;
        int value = 0;
        if (!ReadValue(option, text, &value) || !option.apply(value, text)) {
            UciSend("info string option %s: value \"%s\" refused, nothing changed", option.name, text);
        }
        return;
    }
    UciSend("info string unknown option \"%s\"", name);
}
