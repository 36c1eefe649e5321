// The UCI commands. They share the xboard dialect's game and search: the
// position is the game position, "go" runs the same iterations with their
// stop rules, and the search's polls bring "stop", "ponderhit", "isready"
// and "quit" here while it runs.
#include "uci/commands.h"

#include <cstdio>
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
#include "uci/debug.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/output.h"

namespace {

constexpr int FEN_FIELDS = 6;

int handshakeDone = 0;
int quitAfterSearch = 0;
// A book move found at a ponder hit, played instead of the search's.
int ponderHitBookFound = 0;
Move ponderHitBookMove;

bool Searching() { return nEngineMode != ENGINE_IDLE; }

// ---------------------------------------------------------------- handshake

void Uci() {
    // The first line of the run follows the start-up prompt, which has no line end.
    if (!handshakeDone) std::printf("\n");
    handshakeDone = 1;
    UciSend("id name %s", BELVANE_NAME);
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
    SetUpGameKeepingTables(fen);
    nComputerSide = 0;
    if (next != nullptr && std::strcmp(next, "moves") == 0) PlayMoveList(tokens);
}

// ---------------------------------------------------------------- go

void SendBestMove(const MoveChoice& choice) {
    char move[MOVE_TEXT_SIZE];
    char reply[MOVE_TEXT_SIZE];
    if (!choice.hasReply) UciSend("bestmove %s", UciMoveText(choice.move, move));
    else UciSend("bestmove %s ponder %s", UciMoveText(choice.move, move), UciMoveText(choice.reply, reply));
}

// A book move gets the scored info line that match runners read from every
// move (they adjudicate on it), as a book line's move: depth 1, score 0
// (the book's lines are taken as even; no search stands behind another
// number), and the move.
void SendBookInfo(const Move& book) {
    char move[MOVE_TEXT_SIZE];
    InfoString("book move %s", UciMoveText(book, move));
    UciSend("info depth 1 score cp 0 time 0 pv %s", move);
}

void SendBookMove(const Move& book) {
    char move[MOVE_TEXT_SIZE];
    SendBookInfo(book);
    UciSend("bestmove %s", UciMoveText(book, move));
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
    if (ponderHitBookFound) {
        SendBookInfo(ponderHitBookMove);
        return SendBestMove(PonderHitBookChoice());
    }
    if (choice.fromBook) return SendBookMove(choice.move);
    if (choice.levelLine || choice.helperLine) UciInfo(MainThread().rootLine, choice.score, 0, "");
    SendBestMove(choice);
}

void Go() {
    if (GoPerft()) return;
    const GoLimits go = ReadGo(uciLine);
    ApplyPendingOptions();
    SetLimits(go);
    ponderHitBookFound = 0;
    if (CountLegalMoves() == 0) {
        if (go.infinite || go.ponder) WaitForCommand(WAIT_FOR_STOP);
        UciSend("bestmove (none)");
    } else {
        AnswerGo(SearchForMove());
    }
    GoIdle();
    searchLimits = {};
    if (quitAfterSearch) QuitEngine();
}

// ---------------------------------------------------------------- during a search

void Stop() {
    if (Searching()) MoveNow();
}

// The ponder search goes on as a search on the clock of its "go", counted
// from the hit; a book move for the position ends it at once.
void PonderHit() {
    if (nEngineMode != ENGINE_PONDERING) return;
    ThinkFromPonderHit();
    if (searchLimits.clock && BookAllowed() && ProbeBookMove(&ponderHitBookMove)) {
        ponderHitBookFound = 1;
        MoveNow();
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
    // Debugging commands of the field's engines; "d" only reads the game.
    {"d", ShowBoard, true},         {"eval", ShowEvaluation, false}, {"bench", Bench, false},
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

void UciCommand(int deferred) {
    for (const UciHandler& command : uciCommands) {
        if (std::strcmp(uciCommandWord, command.word) != 0) continue;
        if (!command.whileSearching && Searching() && !deferred) {
            // The search ends with its bestmove; the main loop then runs the command.
            return DeferCommand(MoveNow);
        }
        if (command.handler != nullptr) command.handler();
        return;
    }
    InfoString("unknown command %s, ignored", uciCommandWord);
}

void UciQuit() {
    if (!Searching()) QuitEngine();
    quitAfterSearch = 1;
    MoveNow();
}
