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

// What the searches of a game have learnt: the tables, the history and the
// killers.
void ClearSearchTables() {
    hashAge = 0;
    ClearHashTables();
    ClearSearchMemory();
}

// The game record at the start position, with its per-game flags.
void ResetGameRecord(Position& position) {
    std::memset(&position, 0, sizeof position);
    ParseFen(START_FEN, position, nullptr);
    // The start position has White to move, hence the fixed side; initialKey below is copied from
    // this key.
    position.setHashKey(ComputeKey(position, WHITE));
    initialKey = position.hashKey();
    std::memset(GameHistory, 0, sizeof GameHistory);
    nGameMove = 0;
    bComputerOpponent = 0;
    bBookMove = 1;
    MainThread().nullMoveAllowed = 1;
}

}  // namespace

// Sets fen up on a local board. SetUpPosition also writes the global side to move and material
// counts, so these are saved first and put back on every outcome, leaving gamePosition untouched.
int TryPosition(const char* fen) {
    const int side = nSideToMove;
    const int32_t white = twWhite;
    const int32_t black = twBlack;
    const int total = pieceTotal;
    int32_t counts[12];
    std::memcpy(counts, pieceTypeCounts, sizeof counts);
    Position trial;
    int result = SetUpPosition(fen, trial);
    // Only text that parsed is tested, so a rejection keeps its own code. The test needs the side
    // to move of the trial, so it runs before the globals are restored.
    if (result == 0 && !IsReachablePosition(trial, nSideToMove)) result = SETUP_UNREACHABLE;
    nSideToMove = side;
    twWhite = white;
    twBlack = black;
    pieceTotal = total;
    std::memcpy(pieceTypeCounts, counts, sizeof counts);
    return result;
}

char* WriteEvaluation(char* text, int size) {
    // The evaluation works on the search's own position and side, so the game's are copied there
    // first, replacing what a search left in them.
    searchPosition = gamePosition;
    searchSide = nSideToMove;
    int score;
    if (pieceTotal <= TABLEBASE_PIECES && egtbAvailable) {
        score = egtbProbeScore(0);
    } else {
        score = Evaluate(-INFINITE_SCORE, INFINITE_SCORE);
        // Evaluate scores for the side to move: 35 with Black to move is written as -35.
        if (nSideToMove == BLACK) score = -score;
    }
    char fen[FEN_TEXT_SIZE];
    std::snprintf(text, static_cast<size_t>(size), "static evaluation of %s = %d, sig = %08X",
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
        // The length compared is that of the generated text, so "e2e4+" matches e2e4, while a word
        // shorter than the text fails at its terminating null.
        if (strncasecmp(text, word, std::strlen(text)) == 0) return &list.moves[i];
    }
    return nullptr;
}

namespace {

// The castling flag that word names: "O-O" or "O-O-O", then nothing but a
// check or mate sign; 0 for any other word.
int CastlingOfWord(const char* word) {
    // The longer word is tested first because "O-O" is also its prefix. "O-O+" leaves "+", all of
    // it signs, and gives the king side flag; "O-O-" leaves "-", which is no sign, and gives 0.
    int flag = 0;
    if (std::strncmp(word, "O-O-O", 5) == 0) {
        flag = MOVE_CASTLE_QUEEN;
        word += 5;
    } else if (std::strncmp(word, "O-O", 3) == 0) {
        flag = MOVE_CASTLE_KING;
        word += 3;
    }
    return std::strspn(word, "+#") == std::strlen(word) ? flag : 0;
}

}  // namespace

bool IsCastlingWord(const char* word) { return CastlingOfWord(word) != 0 && IsChess960(gamePosition); }

// The result points into list, so it lasts only as long as the caller's list stays unchanged.
const Move* MatchCastlingWord(MoveList& list, const char* word) {
    if (!IsCastlingWord(word)) return nullptr;
    const int flag = CastlingOfWord(word);
    GenerateMoves(gamePosition, nSideToMove, 0, list);
    for (int i = 0; i < list.count; ++i) {
        if (list.moves[i].flags & flag) return &list.moves[i];
    }
    return nullptr;
}

bool IsMoveShaped(const char* word) {
    // Checks the file and rank at 0 and 1, then at 2 and 3. A short word fails at its terminating
    // null before anything beyond it is read: "e2" stops at index 2.
    for (int i = 0; i < 4; i += 2) {
        const char file = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
        if (file < 'a' || file > 'h' || word[i + 1] < '1' || word[i + 1] > '8') return false;
    }
    return true;
}

void NewGame(Position& position) {
    ClearSearchTables();
    ResetGameRecord(position);
}

void NewGameOfVariant(int chess960Game) {
    // Set before NewGame, so that the start position is already set up under the new variant.
    chess960 = chess960Game;
    NewGame(gamePosition);
}

int GameRecordFull() { return nGameMove >= GAME_HISTORY_SIZE; }

// Expects the board after the move but nSideToMove still on the mover. The side flips first
// because the key covers the side now to move; a full record returns before anything changes.
int RecordMove(Move& move) {
    if (GameRecordFull()) return 0;
    nSideToMove = OtherColour(nSideToMove);
    move.keyAfter = ComputeKey(gamePosition, nSideToMove);
    gamePosition.setHashKey(move.keyAfter);
    GameHistory[nGameMove++] = move;
    return 1;
}

// Needs at least one recorded move. The last entry is unmade while still intact, then blanked, and
// the turn goes back to the side that made it.
void TakeBackMove() {
    UnmakeMove(GameHistory[nGameMove - 1], gamePosition);
    nGameMove -= 1;
    GameHistory[nGameMove] = Move{};
    nSideToMove = OtherColour(nSideToMove);
}

namespace {

// The game record from fen (see SetUpGame), the search's tables cleared or
// kept.
int SetUpGameRecord(const char* fen, bool clearTables) {
    // The trial run comes before any clearing, so an unreachable position leaves game and tables
    // alone. Rejected text goes on and ends at the start position.
    if (TryPosition(fen) == SETUP_UNREACHABLE) return SETUP_UNREACHABLE;
    if (clearTables) ClearSearchTables();
    ResetGameRecord(gamePosition);
    const int result = SetUpPosition(fen, gamePosition);
    // A rejected position leaves the start position, not a half-filled board.
    if (result != 0) ResetGameRecord(gamePosition);
    // ResetGameRecord set initialKey to the start position's key, so it is taken again from the
    // board that now stands.
    initialKey = gamePosition.hashKey();
    return result;
}

}  // namespace

int SetUpGame(const char* fen) { return SetUpGameRecord(fen, true); }

int SetUpGameKeepingTables(const char* fen) { return SetUpGameRecord(fen, false); }
