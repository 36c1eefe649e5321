/*
 * Binds each setting to a constant row of function pointers, so bounds and values are read when
 * asked for, not when the table is built. Small templates turn a constant, a variable or a setter
 * into a function of the type the row needs. An option command goes through FindOption, which
 * picks the row, ReadOptionValue, which turns text into a number, and SetOption, which checks the
 * bounds and calls the row's apply. The rows themselves never change: the values live in globals
 * elsewhere, and some setters hold a change back while a search runs.
 */
#include "driver/option_table.h"

#include <climits>
#include <iterator>

#include "board/fen.h"
#include "driver/engine_state.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "search/hash.h"
#include "search/limits.h"
#include "search/search.h"
#include "tablebase/egtb.h"
#include "tablebase/syzygy.h"

namespace {

// Fixed bounds take the form of a function so that they fit the same row field as a computed one
// such as MaxSearchThreads.
template <int value>
int Constant() {
    return value;
}

// The variable's address is the template argument, so each setting gets a function of its own that
// reads the variable afresh at every call.
template <int* setting>
int Value() {
    return *setting;
}

// Appliers: a setting any value within the bounds may take, a setter that
// takes every such value, one that may refuse it, and one taking a text.
template <int* setting>
int Assign(int value, const char*) {
    *setting = value;
    // A plain store cannot fail and nothing here guards the range, so SetOption has to compare the
    // value with the row's bounds first.
    return 1;
}

template <void (*set)(int)>
int Take(int value, const char*) {
    set(value);
    return 1;
}

template <int (*set)(int)>
int Offer(int value, const char*) {
    // The setter's own result becomes SetOption's, so a value within the bounds can still be
    // refused.
    return set(value);
}

template <int (*set)(const char*)>
int OfferText(int, const char* text) {
    return set(text);
}

// Derived from hashsize, not from the last request: SetHashMegabytes(100) is rounded and reads
// back as 64, and during a search the old size shows until ApplyPendingOptions has resized the
// table.
int HashMegabytes() { return hashsize / ENTRIES_PER_MEGABYTE; }

int ClearHash(int, const char*) {
    ClearHashTables();
    return 1;
}

int StrengthSeed() { return static_cast<int>(strengthSeed); }

// The row's bounds keep seed between 0 and INT_MAX, so the cast to uint32_t here and the one back
// to int in StrengthSeed lose nothing.
int SetStrengthSeed(int seed, const char*) {
    strengthSeed = static_cast<uint32_t>(seed);
    SeedStrength();
    return 1;
}

constexpr auto Off = Constant<0>;
constexpr auto On = Constant<1>;

// name in UCI, name in xboard, type, bounds, value now, value applied.
constexpr OptionRow hash{{"Hash", nullptr}, OPTION_SPIN, Constant<1>, Constant<MAX_HASH_MEGABYTES>, HashMegabytes,
                         nullptr, Offer<SetHashMegabytes>};
// A button has neither bounds nor a current value, so these pointers are null and a caller must
// look at type before calling them.
constexpr OptionRow clearHash{{"Clear Hash", nullptr}, OPTION_BUTTON, nullptr, nullptr, nullptr, nullptr, ClearHash};
constexpr OptionRow threads{{"Threads", nullptr}, OPTION_SPIN, Constant<1>, MaxSearchThreads, SearchThreadCount,
                            nullptr, Offer<SetThreads>};
constexpr OptionRow lines{{"MultiPV", "Multi-PV"}, OPTION_SPIN, Constant<1>, Constant<MAX_LINES>, Value<&multiPv>,
                          nullptr, Assign<&multiPv>};
constexpr OptionRow ponder{{"Ponder", nullptr}, OPTION_CHECK, Off, On, Value<&bPonder>, nullptr, Assign<&bPonder>};
constexpr OptionRow bookOption{{"OwnBook", "Own book"}, OPTION_CHECK, Off, On, Value<&ownBook>, nullptr,
                               Take<SetOwnBook>};
// Without the cast the lambda would return char*, and it would no longer convert to the const
// char* (*)() that currentText needs.
constexpr OptionRow gaviotaFolders{{"GaviotaTbPath", nullptr}, OPTION_STRING, nullptr, nullptr, nullptr,
                                   [] { return static_cast<const char*>(egtbfolder); },
                                   OfferText<SetTablebaseFolders>};
constexpr OptionRow compression{{"GaviotaTbCompression", "Tablebase compression"}, OPTION_SPIN, Constant<0>,
                                Constant<MAX_COMPRESSION_SCHEME>, Value<&egtbcompressiontype>, nullptr,
                                Offer<SetTablebaseCompression>};
// The pointer from c_str() holds only until syzygyPath next changes, so the text should be used or
// copied at once.
constexpr OptionRow syzygyFolders{{"SyzygyPath", nullptr}, OPTION_STRING, nullptr, nullptr, nullptr,
                                  [] { return syzygyPath.c_str(); }, OfferText<SetSyzygyFolders>};
constexpr OptionRow syzygyDepth{{"SyzygyProbeDepth", "Syzygy probe depth"}, OPTION_SPIN, Constant<1>,
                                Constant<MAX_SYZYGY_PROBE_DEPTH>, Value<&syzygyProbeDepth>, nullptr,
                                Assign<&syzygyProbeDepth>};
constexpr OptionRow syzygy50{{"Syzygy50MoveRule", "Syzygy 50-move rule"}, OPTION_CHECK, Off, On,
                             Value<&syzygy50MoveRule>, nullptr, Assign<&syzygy50MoveRule>};
constexpr OptionRow syzygyLimit{{"SyzygyProbeLimit", "Syzygy probe limit"}, OPTION_SPIN, Constant<0>,
                                Constant<MAX_SYZYGY_PROBE_LIMIT>, Value<&syzygyProbeLimit>, nullptr,
                                Assign<&syzygyProbeLimit>};
constexpr OptionRow logging{{"Log", "Log file"}, OPTION_CHECK, Off, On, Value<&logfile>, nullptr, Take<SetLogging>};
constexpr OptionRow levelOption{{"UCI_LimitStrength", "Limit strength"}, OPTION_CHECK, Off, On,
                                Value<&limitStrength>, nullptr, Assign<&limitStrength>};
constexpr OptionRow elo{{"UCI_Elo", "Elo"}, OPTION_SPIN, Constant<STRENGTH_ELO_MIN>, Constant<STRENGTH_ELO_MAX>,
                        Value<&strengthElo>, nullptr, Assign<&strengthElo>};
constexpr OptionRow seed{{"Strength Seed", nullptr}, OPTION_SPIN, Constant<0>, Constant<INT_MAX>, StrengthSeed,
                         nullptr, SetStrengthSeed};
constexpr OptionRow chess960Option{{"UCI_Chess960", nullptr}, OPTION_CHECK, Off, On, Value<&chess960>, nullptr,
                                   Assign<&chess960>};
constexpr OptionRow resignThreshold{{nullptr, "Resign threshold"}, OPTION_SPIN, Constant<0>,
                                    Constant<MAX_RESIGN_THRESHOLD>, Value<&resign>, nullptr,
                                    Take<SetResignThreshold>};
constexpr OptionRow kibitzing{{nullptr, "Kibitz"}, OPTION_CHECK, Off, On, Value<&kibitz>, nullptr, Take<SetKibitz>};

// Each dialect's rows in the order its handshake shows them.
constexpr const OptionRow* uciRows[] = {
    &hash,          &clearHash,   &threads,  &lines,       &ponder,  &bookOption,  &gaviotaFolders, &compression,
    &syzygyFolders, &syzygyDepth, &syzygy50, &syzygyLimit, &logging, &levelOption, &elo,            &seed,
    &chess960Option,
};
constexpr const OptionRow* xboardRows[] = {
    &resignThreshold, &kibitzing,   &logging, &bookOption,  &compression, &syzygyDepth,
    &syzygy50,        &syzygyLimit, &lines,   &levelOption, &elo,
};

}  // namespace

OptionListing OptionRows(OptionDialect dialect) {
    if (dialect == DIALECT_UCI) return {uciRows, static_cast<int>(std::size(uciRows))};
    return {xboardRows, static_cast<int>(std::size(xboardRows))};
}

// The first match in listing order wins. The row's name goes to same unchecked, so a row whose
// name is nullptr for a dialect must stay out of that dialect's array.
const OptionRow* FindOption(OptionDialect dialect, const char* name, SameOptionName same) {
    for (const OptionRow* row : OptionRows(dialect)) {
        if (same(name, row->names[dialect])) return row;
    }
    return nullptr;
}

// For a button or string *value keeps what the caller put there; the apply functions of those rows
// ignore it.
int ReadOptionValue(const OptionRow& row, const char* text, int* value) {
    if (row.type == OPTION_CHECK || row.type == OPTION_SPIN) return ParseInteger(text, value);
    return 1;
}

int SetOption(const OptionRow& row, int value, const char* text) {
    const bool bounded = row.type == OPTION_CHECK || row.type == OPTION_SPIN;
    // The test of bounded comes first because lowest and highest are null for buttons and strings.
    // MultiPV 0, for example, is below Constant<1> and returns 0 before apply is reached.
    if (bounded && (value < row.lowest() || value > row.highest())) return 0;
    return row.apply(value, text);
}
