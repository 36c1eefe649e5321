// Syzygy endgame tables, read through libfathom: the engine's side of them,
// in its own position and move records. Beside the Gaviota service, not in
// place of it: the search asks these tables only where Gaviota gives no answer.
#pragma once

#include <cstdint>
#include <string>

#include "board/position.h"

constexpr int MAX_SYZYGY_PROBE_DEPTH = 100;
constexpr int MAX_SYZYGY_PROBE_LIMIT = 7;

// Settings. Changing syzygyPath takes effect at the next SyzygyStart.
extern std::string syzygyPath;  // a list of folders (platform.h's SyzygyFolderList); empty: none
extern int syzygyProbeDepth;    // 1 to 100: the least remaining depth the search probes at
extern int syzygy50MoveRule;    // cursed wins and blessed losses count as draws
extern int syzygyProbeLimit;    // 0 to 7: the most pieces the search probes

// A table win for the side to move at the root, beyond every evaluation but
// below every mate score (MATE_BOUND): so it never reads as a mate, not in
// the thinking output and not in the transposition table, whose mate scores
// are counted from the stored position. The search counts it down by one a
// ply, as it does mates, so that it reaches a won table position sooner
// (and a lost one later) when it can.
constexpr int SYZYGY_WIN_SCORE = 32716;

// Opens the tables of the folders in paths ("" means none), each file
// checked before libfathom sees it; logLine receives the refusals and the
// tables found. Returns 0, changing nothing, when a folder does not exist;
// 1 otherwise. No search may be running.
int SyzygyStart(const char* paths, void (*logLine)(const char* text));
// The most pieces of the tables open; 0 when none are.
int SyzygyLargest();
// Closes the tables; no search may be running.
void SyzygyStop();

// The tables' verdict on a position for the side to move.
constexpr int SYZYGY_NO_ANSWER = -1;
constexpr int SYZYGY_LOSS = 0;
constexpr int SYZYGY_BLESSED_LOSS = 1;  // lost, but drawn by the fifty-move rule
constexpr int SYZYGY_DRAW = 2;
constexpr int SYZYGY_CURSED_WIN = 3;    // won, but drawn by the fifty-move rule
constexpr int SYZYGY_WIN = 4;

// Win, draw or loss of the position with side to move, from the WDL tables.
// SYZYGY_NO_ANSWER unless the position has no castling rights, a fifty-move
// counter of 0 and at most SyzygyLargest() pieces, and the tables answer.
// Safe to call from several search threads at once.
int SyzygyProbeWdl(const Position& position, int side);

// A verdict as a score for the side to move at ply from the root (draw 0).
// With fiftyMoveRule set, cursed wins and blessed losses are draws.
int SyzygyScore(int verdict, int ply, int fiftyMoveRule);

// Ranks the root's legal moves (the first count of list) by the DTZ tables,
// counting the position's fifty-move counter; hasRepeated tells that the
// position occurred before since the last capture or pawn move. Keeps at the
// front of list, in their order, the moves of the best rank: with
// fiftyMoveRule set, a win is kept only by the moves that still win within
// the fifty-move rule. Returns their count, sets *score to the table's
// result (SyzygyScore at ply 0) and counts one hit; returns 0, list and
// *score untouched, when the tables cannot answer. libfathom's root probes
// are not thread-safe: this one runs under the lock that also guards start
// and stop.
int SyzygyRankRootMoves(const Position& position, int side, MoveList& list, int count, int hasRepeated,
                        int fiftyMoveRule, int* score);

// Table hits of the search: each thread counts its own, and the sum is read
// between or during searches.
void SyzygyCountHit();
uint64_t SyzygyHits();
void SyzygyClearHits();
