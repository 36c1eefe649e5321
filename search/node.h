// The search's nodes: the steps every node takes (entry and polling, moves
// down and back, lines handed upward), on the state of one search thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/makemove.h"
#include "board/position.h"
#include "search/control.h"
#include "search/thread.h"
#include "search/types.h"

// Full-width node at remaining depth; fills line with its variation.
int Search(SearchThread& thread, int depth, int alpha, int beta, PvLine& line, int afterNull);
// Capture search; lastTo is the square of the capture that led here, or
// NO_SQUARE below a full-width node.
int Quiesce(SearchThread& thread, int alpha, int beta, PvLine& line, int lastTo);


// The static score of searchPosition: the evaluation cache's, else Evaluate.
int LeafEvaluation(int alpha, int beta);

inline bool IsCapture(const Move& move) { return (move.flags & MOVE_CAPTURE) != 0; }

inline int SearchStopped(const SearchThread& thread) {
    return StopsSearch(thread.command->load(std::memory_order_relaxed)) ||
           thread.iterationDropped.load(std::memory_order_relaxed);
}

// The main thread's poll: reads waiting input and applies the time test;
// 1 when the search is to stop.
int PollAtNode(SearchThread& thread);

// With several threads, each looks this often (in nodes) whether another has
// completed the depth it searches; it then drops the iteration.
constexpr uint32_t STALE_CHECK_MASK = 1023;
void DropStaleIteration(SearchThread& thread);

// Counts the node and, on the main thread, polls input every so often; 1
// when the node must return at once because the search is being stopped.
inline int EnterNode(SearchThread& thread) {
    const uint32_t nodes = thread.nodeCount.load(std::memory_order_relaxed) + 1;
    thread.nodeCount.store(nodes, std::memory_order_relaxed);
    if ((nodes & static_cast<uint32_t>(nPollMask)) == 0) {
        if (nodes == 0) thread.nodeWraps.fetch_add(1, std::memory_order_relaxed);
        if (thread.isMain) return PollAtNode(thread);
    }
    if (thread.dropsStale && (nodes & STALE_CHECK_MASK) == 0) DropStaleIteration(thread);
    return SearchStopped(thread);
}

// One ply down the path: makes a move of searchSide on searchPosition;
// keyAfter is the key it leads to (KeyAfterMove).
void PlaySearchMove(SearchThread& thread, Move& move, uint32_t keyAfter);
inline void PlaySearchMove(SearchThread& thread, Move& move) {
    PlaySearchMove(thread, move, KeyAfterMove(searchPosition, move));
}
// One ply down the path by passing the move; record receives the pass.
void PlayNullMove(SearchThread& thread, Move& record);
// One ply back: takes back what PlaySearchMove or PlayNullMove made.
void TakeBackSearchMove(SearchThread& thread, const Move& move);

// line = move followed by the child's line.
void ExtendLine(PvLine& line, const Move& move, const PvLine& childLine);
