// The UCI commands. They share the xboard dialect's game and search: the
// position is the game position, "go" runs the same iterations with their
// stop rules, and the search's polls bring "stop", "ponderhit", "isready"
// and "quit" here while it runs.
#include "uci/commands.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "book/book.h"
#include "driver/book_move.h"
#include "driver/build_config.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/ponder.h"
#include "driver/search_move.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "driver/syzygy_root.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tablebase/egtb.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/output.h"

namespace {

constexpr char SEPARATORS[] = " \t\r\n";
constexpr int FEN_FIELDS = 6;
// Without a mate in so many moves, "go mate" looks this many plies further.
constexpr int MATE_SEARCH_MARGIN = 4;
constexpr int ANALYSIS_POLL_MASK = 0x7FFF;

int bHandshakeDone = 0;
int bQuitAfterSearch = 0;
// A book move found at a ponder hit, played instead of the search's.
int bPonderHitBookMove = 0;
Move ponderHitBookMove;

// A tokenizer over uciLine.
struct Tokens {
    char* saved = nullptr;
    char* Next() { return strtok_r(nullptr, SEPARATORS, &saved); }
};

// Tokens of uciLine after the command word.
Tokens ArgumentTokens(char* line) {
    Tokens tokens;
    strtok_r(line, SEPARATORS, &tokens.saved);
    return tokens;
}

bool Searching() { return nEngineMode != ENGINE_IDLE; }

// A note for the front end: "info string TEXT".
void InfoString(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InfoString(const char* format, ...) {
    char line[UCI_WORD_SIZE + 64];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    UciSend("info string %s", line);
}

// A decimal value; 0 when the token is none.
int ReadNumber(const char* token, long long low, long long high, long long* value) {
    if (token == nullptr) return 0;
    char* end = nullptr;
    const long long number = std::strtoll(token, &end, 10);
    if (end == token || *end != 0) return 0;
    *value = std::clamp(number, low, high);
    return 1;
}

// ---------------------------------------------------------------- handshake

void Uci() {
    // The first line of the run follows the start-up prompt, which has no line end.
    if (!bHandshakeDone) std::printf("\n");
    bHandshakeDone = 1;
    UciSend("id name Belvane %s", BELVANE_VERSION);
    UciSend("id author the Belvane developers");
    SendUciOptions();
    UciSend("uciok");
}

void IsReady() { UciSend("readyok"); }

// ---------------------------------------------------------------- position

// The FEN text of "position fen ...": its fields up to "moves".
int ReadFenFields(Tokens& tokens, char* fen, int size, char** next) {
    int length = 0;
    int fields = 0;
    fen[0] = 0;
    char* token;
    while ((token = tokens.Next()) != nullptr && std::strcmp(token, "moves") != 0) {
        if (++fields > FEN_FIELDS) return 0;
        length += std::snprintf(fen + length, static_cast<size_t>(size - length), "%s%s", length > 0 ? " " : "", token);
        if (length >= size) return 0;
    }
    *next = token;
    return fields > 0;
}

// Plays the moves of the list on the game; an illegal move ends the list.
void PlayMoveList(Tokens& tokens) {
    for (char* token = tokens.Next(); token != nullptr; token = tokens.Next()) {
        MoveList list;
        const Move* match = MatchMove(list, token);
        if (match == nullptr || GameRecordFull()) {
            InfoString("illegal move %s: the moves after it are not played", token);
            return;
        }
        Move move = *match;
        MakeMove(move, gamePosition);
        RecordMove(move);
    }
}

void PositionCommand() {
    Tokens tokens = ArgumentTokens(uciLine);
    const char* kind = tokens.Next();
    char fen[UCI_LINE_SIZE];
    char* next = nullptr;
    if (kind != nullptr && std::strcmp(kind, "startpos") == 0) {
        std::snprintf(fen, sizeof fen, "%s", START_FEN);
        next = tokens.Next();
    } else if (kind == nullptr || std::strcmp(kind, "fen") != 0 || !ReadFenFields(tokens, fen, sizeof fen, &next)) {
        return InfoString("position %s: neither startpos nor fen FEN", kind != nullptr ? kind : "");
    }
    if (TryPosition(fen) != 0) return InfoString("illegal position %s: the position is unchanged", fen);
    SetUpGame(fen);
    nComputerSide = 0;
    if (next != nullptr && std::strcmp(next, "moves") == 0) PlayMoveList(tokens);
}

// ---------------------------------------------------------------- go

// A clock that go did not give.
constexpr int NO_CLOCK = INT_MIN;

struct GoLimits {
    // A clock at or below 0 moves at once; the least int is taken as -INT_MAX.
    int whiteTime = NO_CLOCK;
    int blackTime = NO_CLOCK;
    int whiteIncrement = 0;
    int blackIncrement = 0;
    int movesToGo = 0;
    int depth = 0;
    int nodes = 0;
    int mate = 0;
    int moveTime = 0;
    bool infinite = false;
    bool ponder = false;
    bool malformed = false;  // a field without its number
};

int TimeToMove(const GoLimits& go) { return nSideToMove == WHITE ? go.whiteTime : go.blackTime; }
int IncrementToMove(const GoLimits& go) { return nSideToMove == WHITE ? go.whiteIncrement : go.blackIncrement; }
bool ClockLimit(const GoLimits& go) { return TimeToMove(go) != NO_CLOCK; }

// The listed moves that are legal in the game position, each once; the
// list ends at the first word that is shaped like no move.
void ReadSearchMoves(Tokens& tokens, char** next) {
    MoveList& searchMoves = searchLimits.searchMoves;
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

GoLimits ReadGo() {
    GoLimits go;
    Tokens tokens = ArgumentTokens(uciLine);
    searchLimits.searchMoves.count = 0;
    char* token = tokens.Next();
    while (token != nullptr) {
        if (std::strcmp(token, "searchmoves") == 0) {
            ReadSearchMoves(tokens, &token);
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

// The search's mode, clock and limits for go.
void SetLimits(const GoLimits& go) {
    searchLimits.clock = ClockLimit(go) ? 1 : 0;
    searchLimits.nodes = static_cast<uint64_t>(go.nodes);
    searchLimits.mate = go.mate;
    searchLimits.lines = multiPv;
    searchLimits.depth = go.malformed ? 1 : go.depth;
    if (go.mate > 0 && go.depth == 0) searchLimits.depth = std::min(MAX_PLY, 2 * go.mate - 1 + MATE_SEARCH_MARGIN);
    searchLimits.infinite = go.infinite;
    searchLimits.ponder = go.ponder;
    nPollMask = ANALYSIS_POLL_MASK;
    searchLimits.moveTime = 0;
    if (ClockLimit(go)) SetClock(TimeToMove(go), IncrementToMove(go), go.movesToGo);
    if (go.moveTime > 0) SetMoveTime(go.moveTime);
    PollForLimits();
    // The search's mode follows from these as from xboard's pondering.
    if (go.infinite) nEngineMode = ENGINE_ANALYZING;
    else if (go.ponder) nEngineMode = ENGINE_PONDERING;
    else nEngineMode = ENGINE_THINKING;
    if (go.ponder && !go.infinite) nEngineCommand = COMMAND_PONDER;
}

void SendBestMove(const MoveChoice& choice) {
    char move[MOVE_TEXT_SIZE];
    char reply[MOVE_TEXT_SIZE];
    if (!choice.hasReply) UciSend("bestmove %s", UciMoveText(choice.move, move));
    else UciSend("bestmove %s ponder %s", UciMoveText(choice.move, move), UciMoveText(choice.reply, reply));
}

void SendBookMove(const Move& book) {
    char move[MOVE_TEXT_SIZE];
    InfoString("book move %s", UciMoveText(book, move));
    UciSend("bestmove %s", move);
}


// The book's move found at the ponder hit, with the reply the search expects to it.
MoveChoice PonderHitBookChoice() {
    bestMove = ponderHitBookMove;
    MoveChoice choice{};
    choice.found = true;
    choice.move = bestMove;
    AddExpectedReply(choice);
    return choice;
}

// The search's move, or the book's when the ponder hit found one; a level
// that plays another line than the best shows it first.
void AnswerGo(const MoveChoice& choice) {
    if (bPonderHitBookMove) return SendBestMove(PonderHitBookChoice());
    if (choice.fromBook) return SendBookMove(choice.move);
    if (choice.levelLine) UciInfo(MainThread().rootLine, choice.score, 0, "");
    SendBestMove(choice);
}

void Go() {
    const GoLimits go = ReadGo();
    ApplyPendingOptions();
    SetLimits(go);
    bPonderHitBookMove = 0;
    if (CountLegalMoves() == 0) {
        if (go.infinite || go.ponder) WaitForCommand("");
        UciSend("bestmove (none)");
    } else {
        AnswerGo(SearchForMove());
    }
    nEngineMode = ENGINE_IDLE;
    nEngineCommand = COMMAND_NONE;
    searchLimits = {};
    if (bQuitAfterSearch) QuitEngine();
}

// ---------------------------------------------------------------- during a search

void Stop() {
    if (Searching()) nEngineCommand = COMMAND_MOVE_NOW;
}

// The ponder search goes on as a search on the clock of its "go", counted
// from the hit; a book move for the position ends it at once.
void PonderHit() {
    if (nEngineMode != ENGINE_PONDERING) return;
    nPonderElapsed = TickCount() - nSearchStart;
    nEngineMode = ENGINE_THINKING;
    if (searchLimits.clock && BookAllowed() && ProbeBookMove(&ponderHitBookMove)) {
        bPonderHitBookMove = 1;
        nEngineCommand = COMMAND_MOVE_NOW;
    }
}

void NewGameCommand() {
    NewGame(gamePosition);
    nComputerSide = 0;
}

// ---------------------------------------------------------------- dispatch

struct UciHandler {
    const char* word;
    void (*handler)();
    bool whileSearching;  // carried out at once during a search; else the search stops first
};

constexpr UciHandler uciCommands[] = {
    {"isready", IsReady, true},     {"stop", Stop, true},        {"ponderhit", PonderHit, true},
    {"quit", UciQuit, true},        {"go", Go, false},           {"position", PositionCommand, false},
    {"ucinewgame", NewGameCommand, false}, {"setoption", SetOptionCommand, false}, {"uci", Uci, false},
    {"debug", nullptr, true},       {"register", nullptr, true},
};

}  // namespace

void ReportTablebaseRoot() {
    if (!egtbAvailable || pieceTotal > TABLEBASE_PIECES) return;
    searchPosition = gamePosition;
    searchSide = nSideToMove;
    const int score = egtbProbeScore(0);
    if (score == 1) return;
    char text[32];
    FormatUciScore(score, text, sizeof text);
    InfoString("tablebase score %s", text);
}

void UciCommand() {
    for (const UciHandler& command : uciCommands) {
        if (std::strcmp(uciCommandWord, command.word) != 0) continue;
        if (!command.whileSearching && Searching() && !bDeferredCommand) {
            // The search ends with its bestmove; the main loop then runs the command.
            return DeferCommand(COMMAND_MOVE_NOW);
        }
        bDeferredCommand = 0;
        if (command.handler != nullptr) command.handler();
        return;
    }
    InfoString("unknown command %s, ignored", uciCommandWord);
}

void UciQuit() {
    if (!Searching()) QuitEngine();
    bQuitAfterSearch = 1;
    nEngineCommand = COMMAND_MOVE_NOW;
}
