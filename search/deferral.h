// The moves other threads are searching right now. With several threads a
// node puts off a move (other than its first) whose position another thread
// is searching, and searches it after its other moves, so that the threads
// share a node's work instead of repeating it.
#pragma once

#include <cstdint>

// Nodes with less remaining depth neither put moves off nor announce them.
constexpr int DEFER_DEPTH = 3;

// A thread starts and ends searching the position of key.
void StartSearching(uint32_t key);
void EndSearching(uint32_t key);
// Some thread is searching the position of key.
bool BeingSearched(uint32_t key);
// Forgets every position (no thread may be searching).
void ClearSearching();
