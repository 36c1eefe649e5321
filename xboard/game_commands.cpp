// The xboard commands that change the game, and the game's end as the
// dialect announces it.
#include "xboard/game_commands.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/rules.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/ponder.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/search.h"
#include "xboard/input.h"

namespace {

// A set-up line no longer than this (its line feed included) holds no position.
constexpr size_t SHORTEST_SETBOARD_LINE = 10;

bool Analyzing() { return nEngineMode == ENGINE_ANALYZING; }

// ShowPrompt itself stays silent once bXboardMode is set, so this test matters only outside that
// mode.
void PromptUnlessAnalyzing() {
    if (!Analyzing()) ShowPrompt();
}

// The draw announcements after a move of the game, first that holds only.
bool AnnounceDraw() {
    if (IsThirdRepetition(gamePosition.hashKey())) {
        Announce("1/2-1/2 {Draw by Repetition}\n");
    } else if (gamePosition.nFifty() >= FIFTY_MOVE_PLIES) {
        Announce("1/2-1/2 {Draw by 50-move rule}\n");
    } else if (IsInsufficientMaterial(gamePosition)) {
        Announce("1/2-1/2 {Draw by Insufficient Material}\n");
    } else {
        return false;
    }
    // Callers here ignore the result, and announcing a draw changes neither nComputerSide nor the
    // engine mode.
    return true;
}

// A coordinate move, or in Chess960 also O-O or O-O-O.
bool IsMoveWord(const char* word) { return IsMoveShaped(word) || IsCastlingWord(word); }

// The log keeps its line for every refused word; the controller reads an
// "Illegal move" as a refused move, which it takes back, so a word that is no
// move gets the protocol's "unknown command" instead.
void RefuseWord() {
    LogPrintf("< Illegal move/command:%s\n", commandWord);
    if (IsMoveWord(commandWord)) std::printf("Illegal move: %s\n", commandWord);
    else std::printf("Error (unknown command): %s\n", commandWord);
}

void EndMoveRefusal() {
    if (nEngineMode == ENGINE_PONDERING) MoveNow();
    if (!Analyzing() && nEngineMode != ENGINE_PONDERING) ShowPrompt();
}

void RefuseNonMove() {
    RefuseWord();
    if (nEngineMode == ENGINE_IDLE) ShowPrompt();
}

// The opponent's move on the game: a draw it makes is announced, and a
// ponder search learns whether it expected it.
void PlayOpponentMove(Move move) {
    MakeMove(move, gamePosition);
    char text[MOVE_TEXT_SIZE];
    LogPrintf("< move accepted: %s, nFifty=%d\n", MoveToText(move, text, 0), gamePosition.nFifty());
    LogPrintf("pieces = %d, twWhite = %d, twBlack = %d\n", pieceTotal, twWhite, twBlack);
    RecordMove(move);
    AnnounceDraw();
    if (nEngineMode == ENGINE_PONDERING) PonderHitTest(move);
    if (!Analyzing() && nEngineMode != ENGINE_PONDERING) ShowPrompt();
}

}  // namespace

void GreetOpponent() {
    if (kibitz) {
        std::printf("tellics kibitz Hello, this is Belvane, a fledgling chess engine that plays around 2000 ELO. "
                    "Thanks for playing!\n");
    }
}

void HandleNew() {
    NewGameOfVariant(0);
    GreetOpponent();
    ResetClockForNewGame();
    nComputerSide = BLACK;
    PromptUnlessAnalyzing();
    LogPrintf("< Finished new\n");
}

void HandleVariant(int chess960Game) {
    NewGameOfVariant(chess960Game);
    PromptUnlessAnalyzing();
    LogPrintf("< Finished variant\n");
}

void HandleSetboard() {
    if (std::strlen(inputLine) <= SHORTEST_SETBOARD_LINE) {
        std::printf("Invalid command: %s\n", commandWord);
        ShowPrompt();
        return;
    }
    const int result = SetUpGame(inputLine + std::strlen(commandWord) + 1);
    // An unreachable position changes nothing, not even the colours; any
    // other set-up is a new game.
    if (result != SETUP_UNREACHABLE) {
        GreetOpponent();
        nComputerSide = 0;
    }
    if (result != 0) std::printf("tellusererror Illegal position\n");
    PromptUnlessAnalyzing();
    LogPrintf("< Finished setboard\n");
}

void HandleMove(int deferred) {
    LogPrintf("In move handling with %s\n", commandWord);
    // A word that is no move is refused at once, whatever the engine is doing.
    if (!IsMoveWord(commandWord)) return RefuseNonMove();
    if (nEngineMode == ENGINE_THINKING) return NotHandledWhileBusy();
    if (Analyzing() && !deferred) {
        nComputerSide = 0;
        return DeferCommand(MoveNow);
    }
    LogPrintf("We just got a move -- nSideToMove = %d, nEngineMode == %d, nEngineCommand = %d\n", nSideToMove,
              nEngineMode.load(), nEngineCommand.load());
    if (nEngineMode == ENGINE_PONDERING) {
        LogPrintf("Backing out the pondering move\n");
        TakeBackPonderMove();
    }
    MoveList list;
    const Move* match =
        IsCastlingWord(commandWord) ? MatchCastlingWord(list, commandWord) : MatchMove(list, commandWord);
    if (match == nullptr) {
        RefuseWord();
        return EndMoveRefusal();
    }
    if (GameRecordFull()) {
        Announce("Error (game record is full): %s\n", commandWord);
        return EndMoveRefusal();
    }
    PlayOpponentMove(*match);
}

namespace {

// Takes back the game's last plies moves (all there are, when fewer); false,
// with the controller told, when there are none.
bool TakeBackGameMoves(int plies) {
    if (nGameMove == 0) {
        std::printf("No moves to undo!\n");
        PromptUnlessAnalyzing();
        return false;
    }
    for (int ply = 0; ply < plies && nGameMove > 0; ++ply) TakeBackMove();
    gamePosition.setHashKey(ComputeKey(gamePosition, nSideToMove));
    return true;
}

}  // namespace

void HandleUndo() {
    if (!TakeBackGameMoves(1)) return;
    nComputerSide = 0;
    PromptUnlessAnalyzing();
    LogPrintf("< Finished undo\n");
}

void HandleRemove() {
    if (!TakeBackGameMoves(2)) return;
    PromptUnlessAnalyzing();
    LogPrintf("< Finished remove\n");
}

// The reported result is not read. The engine gives up its side, and the position and game record
// stay as they are.
void HandleResult() {
    nComputerSide = 0;
    ShowPrompt();
    LogPrintf("< Finished result\n");
    if (kibitz) std::printf("tellics kibitz Good Game!\n");
}

void HandlePerft() {
    searchPosition = gamePosition;
    searchSide = nSideToMove;
    char word[INPUT_WORD_SIZE];
    int depth = 0;
    if (std::sscanf(inputLine, INPUT_WORD " %d", word, &depth) < 2 || depth < 1) {
        std::printf("Error (perft needs a depth of 1 or more): %s", inputLine);
        ShowPrompt();
        return;
    }
    uint32_t start = TickCount();
    unsigned long long count = Perft(depth);
    long elapsed = static_cast<long>(TickCount() - start);
    std::printf("perft %d = %llu in time %ld\n", depth, count, elapsed);
    ShowPrompt();
}

void HandleEval() {
    char line[EVALUATION_TEXT_SIZE];
    std::printf("%s\n", WriteEvaluation(line, sizeof line));
    ShowPrompt();
    LogPrintf("< Finished eval\n");
}

// Runs after the engine's move is made and recorded. MATE_SCORE - 1 means that this very move
// mates, so nComputerSide is the winner; a longer mate, such as MATE_SCORE - 3, goes on to the
// draw tests.
void AnnounceGameEnd(int score) {
    if (score == MATE_SCORE - 1) {
        Announce("%s {Checkmate}\n", nComputerSide == WHITE ? "1-0" : "0-1");
        return;
    }
    AnnounceDraw();
}

// Counts the engine's bad scores in a row. With resign at 600, a score of -600 or lower counts,
// the fourth in succession announces the resignation, and a single -599 sets the count back to 0.
// A threshold below 500 turns the rule off and leaves the count as it was.
void ApplyResignRule(int score) {
    constexpr int RESIGN_THRESHOLD_MINIMUM = 500;
    constexpr int RESIGN_AFTER_MOVES = 4;
    if (resign < RESIGN_THRESHOLD_MINIMUM) return;
    if (score > -resign) {
        nResignCount = 0;
        return;
    }
    if (++nResignCount >= RESIGN_AFTER_MOVES) {
        Announce("%s {Belvane resigns}\n", nComputerSide == WHITE ? "0-1" : "1-0");
    }
}

void AnnounceNoMove() {
    if (!IsInCheck(gamePosition, nComputerSide)) std::printf("1/2-1/2 {Stalemate}\n");
    else if (nComputerSide == WHITE) std::printf("0-1 {Black mates}\n");
    else std::printf("1-0 {White mates}\n");
    std::fflush(stdout);
    nComputerSide = 0;
}
