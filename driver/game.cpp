// The game record: set-up, moves and the legal moves of the game position.
#include "driver/game.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "driver/engine_state.h"
#include "eval/evaluate.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/egtb.h"

namespace {

// Everything a new game resets.
void ResetGame(Position& position) {
    std::memset(&position, 0, sizeof position);
    hashAge = 0;
    ClearHashTables();
    ClearSearchMemory();
    ParseFen(START_FEN, position, nullptr);
    position.setHashKey(ComputeKey(position, WHITE));
    initialKey = position.hashKey();
    std::memset(GameHistory, 0, sizeof GameHistory);
    nGameMove = 0;
    bComputerOpponent = 0;
    bBookMove = 1;
    MainThread().nullMoveAllowed = 1;
}

}  // namespace

int TryPosition(const char* fen) {
    const int side = nSideToMove;
    const int32_t white = twWhite;
    const int32_t black = twBlack;
    const int total = pieceTotal;
    int32_t counts[12];
    std::memcpy(counts, pieceTypeCounts, sizeof counts);
    Position trial;
    int result = SetUpPosition(fen, trial);
    if (result == 0 && !IsReachablePosition(trial, nSideToMove)) result = SETUP_UNREACHABLE;
    nSideToMove = side;
    twWhite = white;
    twBlack = black;
    pieceTotal = total;
    std::memcpy(pieceTypeCounts, counts, sizeof counts);
    return result;
}

char* WriteEvaluation(char* text, int size) {
    searchPosition = gamePosition;
    searchSide = nSideToMove;
    int score;
    if (pieceTotal <= TABLEBASE_PIECES && egtbAvailable) {
        score = egtbProbeScore(0);
    } else {
        score = Evaluate(-INFINITE_SCORE, INFINITE_SCORE);
        if (nSideToMove == BLACK) score = -score;
    }
    char fen[FEN_TEXT_SIZE];
    std::snprintf(text, static_cast<size_t>(size), "static evaluation of %s = %d, sig = %08X\n",
                  WriteFen(gamePosition, fen), score, ComputeKey(gamePosition, nSideToMove));
    return text;
}

int CountLegalMoves() {
    MoveList list;
    return GenerateMoves(gamePosition, nSideToMove, 0, list);
}

const Move* MatchMove(MoveList& list, const char* word) {
    GenerateMoves(gamePosition, nSideToMove, 0, list);
    for (int i = 0; i < list.count; ++i) {
        char text[MOVE_TEXT_SIZE];
        MoveToText(list.moves[i], text, 0);
        if (strncasecmp(text, word, std::strlen(text)) == 0) return &list.moves[i];
    }
    return nullptr;
}

bool IsMoveShaped(const char* word) {
    for (int i = 0; i < 4; i += 2) {
        const char file = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
        if (file < 'a' || file > 'h' || word[i + 1] < '1' || word[i + 1] > '8') return false;
    }
    return true;
}

void NewGame(Position& position) { ResetGame(position); }

int GameRecordFull() { return nGameMove >= GAME_HISTORY_SIZE; }

int RecordMove(Move& move) {
    if (GameRecordFull()) return 0;
    nSideToMove = OtherColour(nSideToMove);
    move.keyAfter = ComputeKey(gamePosition, nSideToMove);
    gamePosition.setHashKey(move.keyAfter);
    GameHistory[nGameMove++] = move;
    return 1;
}

void TakeBackMove() {
    UnmakeMove(GameHistory[nGameMove - 1], gamePosition);
    nGameMove -= 1;
    GameHistory[nGameMove] = Move{};
    nSideToMove = OtherColour(nSideToMove);
}

int SetUpGame(const char* fen) {
    if (TryPosition(fen) == SETUP_UNREACHABLE) return SETUP_UNREACHABLE;
    NewGame(gamePosition);
    const int result = SetUpPosition(fen, gamePosition);
    // A rejected position leaves the start position, not a half-filled board.
    if (result != 0) ResetGame(gamePosition);
    initialKey = gamePosition.hashKey();
    return result;
}
