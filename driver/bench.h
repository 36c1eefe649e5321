// The bench: a fixed-depth search of each of a fixed set of positions, as
// engine-testing frameworks run it ("belvane bench", whose last line is
// "N nodes M nps"). With one thread and the default table, N is the
// search's signature: a change that should not alter the search leaves it
// as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int BENCH_DEFAULT_DEPTH = 10;

// The positions every bench measures on (FEN texts): openings, middle games
// with tactics, and endgames.
const std::vector<std::string>& BenchPositions();

// Iterations 1 to depth of the game position, as analysis runs them, with
// no clock and no input; a position without a legal move ends after its
// first iteration. Returns the nodes of all threads; score receives the
// last iteration's score.
uint64_t SearchToDepth(int depth, int* score);

// Reads "[DEPTH [THREADS]]" (either text may be null, for the defaults:
// depth 10 and one thread); null when both are good, else what is wrong.
const char* ReadBenchLimits(const char* depthText, const char* threadsText, int* depth, int* threads);

// The bench on its own, as the command line and belvane-bench run it: on
// threads threads and a table of the default size, allocated for it and
// freed after. Returns the exit status.
int RunBench(int depth, int threads);

// The bench inside a running engine (UCI's "bench"): on its table, its
// tablebase settings and threads threads, with the search's reports held
// back; the game is then a new game, the threads as they were.
void RunBenchInSession(int depth, int threads);
