#include "driver/strength.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "driver/clock.h"
#include "driver/engine_state.h"
#include "platform/platform.h"
#include "search/search.h"

int limitStrength = 0;
int strengthElo = 1500;
uint32_t strengthSeed = 0;

namespace {

// Calibration: a level plays stockfish 15.1 at the same UCI_Elo, 10 s +
// 0.1 s a move, through polyglot, one thread each:
//   tools/match/match --uci -eo 'UCI_LimitStrength=true,UCI_Elo=ELO'
//       --opponent-elo ELO -n 60 -t 10+0.1 -p off stockfish
// Scores of the level against stockfish, 60 games each (95 % intervals):
//   1350: 40.8 % +- 12.4   1700: 58.3 % +- 12.4   1900: 56.7 % +- 12.2
// (1500 from a probe of 20 games: 50 %). The top row is about the whole
// engine's strength at that time control. (These were measured before every
// level searched two plies whatever its budget; 1350's budget stopped it
// inside the second ply in busy positions. 1350 with the two plies, the
// same command, 60 games in runs of 20 and 40: 53.3 % +- 12.7.)
// Below stockfish's lowest UCI_Elo a level plays the row above it, both
// Belvane, 5 s + 0.05 s a move, through polyglot, one thread each:
//   nice tools/match/match --uci -eo 'UCI_LimitStrength=true,UCI_Elo=ELO'
//       --opponent-elo ABOVE -n 60 -t 5+0.05 belvane
// Scores of the level against the row above, 60 games each (95 % intervals;
// the Elo difference predicts 24.0 % for 200, 29.7 % for 150):
//   1150 v 1350: 31.7 % +- 11.2   (first try, noise 100, blunders 15 %
//                                  within 230: 35.8 % +- 11.7)
//   950 v 1150:  20.0 % +- 9.7    (tries with noise 180 and 220: 42.5 %
//                                  +- 11.8 and 40.8 % +- 12.0)
//   800 v 950:   36.7 % +- 12.1
// A line more than its noise below the best never wins the draw, so a
// wider blunder window counts only up to the noise: the two lowest rows
// weaken through noise above ABSURD_LOSS, which draws almost evenly among
// the lines within it. Below 1350 the node budget seldom counts: two plies
// of several lines take more. Levels between rows are interpolated.
constexpr LevelPlay levelTable[] = {
    {800, 100, 10, 450, 600, 250},
    {950, 250, 8, 300, 450, 250},
    {1150, 500, 5, 140, 220, 250},
    {1350, 2000, 4, 70, 100, 200},
    {1500, 8000, 3, 40, 60, 150},
    {1700, 40000, 3, 20, 30, 100},
    {1900, 500000, 2, 5, 10, 50},
};
constexpr int LEVEL_ROWS = sizeof levelTable / sizeof levelTable[0];
// Every level searches this many plies whatever its node budget, so that a
// mate in one against any of its lines is seen and the line left aside.
constexpr int LEVEL_DEPTH = 2;

uint64_t generatorState = 1;
// The search under way is a level's.
bool levelSearch = false;

// splitmix64: small, and the same sequence for the same seed everywhere.
uint64_t NextRandom() {
    uint64_t z = (generatorState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int RandomBelow(int limit) { return limit > 0 ? static_cast<int>(NextRandom() % static_cast<uint64_t>(limit)) : 0; }

int Interpolate(int low, int high, int elo, int lowElo, int highElo) {
    return low + static_cast<int>(int64_t{high - low} * (elo - lowElo) / (highElo - lowElo));
}

bool IsMate(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }

}  // namespace

std::span<const LevelPlay> LevelRows() { return levelTable; }

LevelPlay PlayOfLevel(int elo) {
    elo = std::clamp(elo, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    int row = 0;
    while (row + 2 < LEVEL_ROWS && elo > levelTable[row + 1].elo) ++row;
    const LevelPlay& low = levelTable[row];
    const LevelPlay& high = levelTable[row + 1];
    auto between = [&](int a, int b) { return Interpolate(a, b, elo, low.elo, high.elo); };
    // Nodes grow geometrically between the rows.
    const double share = double(elo - low.elo) / (high.elo - low.elo);
    const double nodes = low.nodes * std::pow(double(high.nodes) / low.nodes, share);
    return {elo, static_cast<uint32_t>(nodes), between(low.lines, high.lines), between(low.noise, high.noise),
            between(low.blunderPerMille, high.blunderPerMille), between(low.blunderWindow, high.blunderWindow)};
}

int ChooseLine(const SearchedLines& found, const LevelPlay& play) {
    const int best = found.scores[0];
    if (IsMate(best)) return 0;
    int window = RandomBelow(1000) < play.blunderPerMille ? play.blunderWindow : play.noise;
    window = std::min(window, ABSURD_LOSS);
    int chosen = 0;
    int chosenValue = best + RandomBelow(play.noise + 1);
    for (int i = 1; i < found.count; ++i) {
        const int score = found.scores[i];
        if (IsMate(score) || score < best - window) continue;
        const int value = score + RandomBelow(play.noise + 1);
        if (value > chosenValue) {
            chosen = i;
            chosenValue = value;
        }
    }
    return chosen;
}

void SeedStrength() { generatorState = strengthSeed != 0 ? strengthSeed : CalendarSeconds() ^ TickCount(); }

void PrepareLevelSearch() {
    if (!limitStrength) return;
    const LevelPlay play = PlayOfLevel(strengthElo);
    levelSearch = true;
    searchLimits.lines = std::max(searchLimits.lines, play.lines);
    searchLimits.nodes = searchLimits.nodes > 0 ? std::min<uint64_t>(searchLimits.nodes, play.nodes) : play.nodes;
    searchLimits.nodesFromDepth = LEVEL_DEPTH + 1;
    PollForLimits();
}

int ChooseLevelMove(int score) {
    if (!levelSearch) return score;
    const SearchedLines found = LastLines();
    if (found.count == 0) return score;
    const int line = ChooseLine(found, PlayOfLevel(strengthElo));
    SearchThread& search = MainThread();
    search.rootLine = found.lines[line];
    bestMove = search.rootLine.moves[0];
    return found.scores[line];
}

void EndLevelSearch() {
    if (!levelSearch) return;
    levelSearch = false;
    searchLimits.nodes = 0;
    searchLimits.nodesFromDepth = 1;
}
