#include "uci/go.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/options.h"
#include "search/control.h"
#include "search/search.h"
#include "uci/input.h"
#include "uci/output.h"

namespace {

// Without a mate in so many moves, "go mate" looks this many plies further.
constexpr int MATE_SEARCH_MARGIN = 4;

// A decimal value; 0 when the token is none.
int ReadNumber(const char* token, long long low, long long high, long long* value) {
    if (token == nullptr) return 0;
    char* end = nullptr;
    const long long number = std::strtoll(token, &end, 10);
    if (end == token || *end != 0) return 0;
    *value = std::clamp(number, low, high);
    return 1;
}

int TimeToMove(const GoLimits& go) { return nSideToMove == WHITE ? go.whiteTime : go.blackTime; }
int IncrementToMove(const GoLimits& go) { return nSideToMove == WHITE ? go.whiteIncrement : go.blackIncrement; }
bool ClockLimit(const GoLimits& go) { return TimeToMove(go) != NO_CLOCK; }

// The listed moves that are legal in the game position, each once; the
// list ends at the first word that is shaped like no move.
void ReadSearchMoves(Tokens& tokens, MoveList& searchMoves, char** next) {
    searchMoves.count = 0;
    char* token;
    while ((token = tokens.Next()) != nullptr && IsMoveShaped(token)) {
        MoveList list;
        const Move* match = MatchMove(list, token);
        if (match == nullptr) InfoString("searchmoves %s: no legal move, ignored", token);
        else if (!IsListed(*match, searchMoves)) searchMoves.moves[searchMoves.count++] = *match;
    }
    *next = token;
}

// A numeric field of "go", its range (values beyond it are taken at its
// bounds) and where it goes.
struct NumberField {
    const char* name;
    long long low;
    long long high;
    int GoLimits::*value;
};

constexpr NumberField goFields[] = {
    {"wtime", -INT_MAX, INT_MAX, &GoLimits::whiteTime}, {"btime", -INT_MAX, INT_MAX, &GoLimits::blackTime},
    {"winc", 0, INT_MAX, &GoLimits::whiteIncrement},    {"binc", 0, INT_MAX, &GoLimits::blackIncrement},
    {"movestogo", 0, INT_MAX, &GoLimits::movesToGo},    {"depth", 1, MAX_PLY, &GoLimits::depth},
    {"nodes", 1, INT_MAX, &GoLimits::nodes},            {"mate", 1, MAX_PLY, &GoLimits::mate},
    {"movetime", 1, INT_MAX, &GoLimits::moveTime},
};

// One "go" field with its value; 0 for a token that names no field.
int ReadGoField(const char* name, Tokens& tokens, GoLimits& go) {
    for (const NumberField& field : goFields) {
        if (std::strcmp(name, field.name) != 0) continue;
        long long value = 0;
        if (ReadNumber(tokens.Next(), field.low, field.high, &value)) {
            go.*field.value = static_cast<int>(value);
        } else {
            InfoString("go %s: not a number; the move is searched to depth 1", name);
            go.malformed = true;
        }
        return 1;
    }
    return 0;
}

}  // namespace

GoLimits ReadGo(const char* line) {
    char words[UCI_LINE_SIZE];
    std::snprintf(words, sizeof words, "%s", line);
    GoLimits go;
    Tokens tokens = ArgumentTokens(words);
    char* token = tokens.Next();
    while (token != nullptr) {
        if (std::strcmp(token, "searchmoves") == 0) {
            ReadSearchMoves(tokens, go.searchMoves, &token);
            continue;
        }
        if (std::strcmp(token, "infinite") == 0) go.infinite = true;
        else if (std::strcmp(token, "ponder") == 0) go.ponder = true;
        else if (!ReadGoField(token, tokens, go)) InfoString("go %s: unknown, ignored", token);
        token = tokens.Next();
    }
    // A malformed go searches to depth 1, never without a limit.
    if (go.malformed) go.infinite = false;
    return go;
}

void SetLimits(const GoLimits& go) {
    searchLimits.clock = ClockLimit(go) ? 1 : 0;
    searchLimits.nodes = static_cast<uint64_t>(go.nodes);
    searchLimits.mate = go.mate;
    searchLimits.lines = multiPv;
    searchLimits.searchMoves = go.searchMoves;
    searchLimits.depth = go.malformed ? 1 : go.depth;
    if (go.mate > 0 && go.depth == 0 && !go.malformed) {
        searchLimits.depth = std::min(MAX_PLY, 2 * go.mate - 1 + MATE_SEARCH_MARGIN);
    }
    searchLimits.infinite = go.infinite;
    searchLimits.ponder = go.ponder;
    SetClockFromGo({ClockLimit(go), TimeToMove(go), IncrementToMove(go), go.movesToGo, go.moveTime});
    // The search's mode follows from these as from xboard's pondering.
    if (go.infinite) {
        StartAnalysing();
    } else if (go.ponder) {
        StartPondering();
        AskToPonder();
    } else {
        StartThinking();
    }
}
