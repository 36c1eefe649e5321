// Mode "egtb": hard- and soft-probe rates over every 3-piece position of the
// real tablebase files, and the rate of block loads (read and decode).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <cstdio>
#include <string>
#include <vector>

#include "tablebase/cache.h"
#include "tablebase/catalogue.h"
#include "tablebase/egtb.h"
#include "tablebase/probe.h"
#include "tools/bench/bench.h"

namespace {

using namespace egtb;
using Clock = std::chrono::steady_clock;

// Measures how fast the tablebase code answers probes and loads blocks. RunEgtbBench opens the
// folder, builds one list of positions and times it through six passes that share the cache, so
// each pass depends on what the earlier ones left there. Block loads are timed last, because they
// empty that cache. The object at the end of the file registers the mode during static
// initialisation.
constexpr const char* DEFAULT_FOLDER = "/usr/share/gaviotatb/gtb4";

struct BenchPosition {
    int32_t whiteSquares[3];
    int32_t blackSquares[2];
    uint8_t whitePieces[3];
    uint8_t blackPieces[2];
    int sideToMove;
};

// Squares run 0 to 63, eight to a row, so file and row are compared apart: 0 and 9 touch, but 7
// and 8 do not, as their files differ by 7. Equal squares count as touching, which also keeps both
// kings off one square.
bool KingsTouch(int a, int b) { return std::abs(a % 8 - b % 8) <= 1 && std::abs(a / 8 - b / 8) <= 1; }

// Every placement of king and piece against king, both sides to move.
std::vector<BenchPosition> ThreePiecePositions() {
    std::vector<BenchPosition> positions;
    // White always holds the extra piece. There are 3612 ordered pairs of kings that do not touch,
    // and each leaves 62 squares for a piece other than a pawn, so such a piece gives 3612 * 62 *
    // 2 = 447888 positions.
    for (uint8_t piece : {PC_QUEEN, PC_ROOK, PC_BISHOP, PC_KNIGHT, PC_PAWN}) {
        for (int side = 0; side < 2; ++side) {
            for (int wk = 0; wk < 64; ++wk) {
                for (int bk = 0; bk < 64; ++bk) {
                    if (KingsTouch(wk, bk)) continue;
                    for (int square = 0; square < 64; ++square) {
                        // Pawns stay off the first and last rows, leaving squares 8 to 55.
                        if (square == wk || square == bk || (piece == PC_PAWN && (square < 8 || square > 55))) continue;
                        // Unused slots hold NO_SQUARE and PC_NONE, so each list ends with an empty
                        // entry.
                        positions.push_back({{wk, square, NO_SQUARE}, {bk, NO_SQUARE}, {PC_KING, piece, PC_NONE},
                                             {PC_KING, PC_NONE}, side});
                    }
                }
            }
        }
    }
    return positions;
}

// Probes every position once; returns the number that succeeded.
int ProbeAll(const std::vector<BenchPosition>& positions, int probeType, uint64_t* checksum) {
    int found = 0;
    for (const BenchPosition& p : positions) {
        uint32_t info;
        uint32_t plies;
        if (egtbProbePosition(p.sideToMove, NO_SQUARE, p.whiteSquares, p.blackSquares, p.whitePieces, p.blackPieces,
                              probeType, &info, &plies)) {
            // info and plies are read only after a successful probe. The sum does not depend on
            // the order of the positions, so shuffling them leaves a pass's share of the checksum
            // unchanged.
            ++found;
            *checksum += info * 1000 + plies;
        }
    }
    return found;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The rate counts every probe made, answered or not.
void Report(const char* what, int count, int found, double seconds) {
    std::printf("%-34s %9d probes %9d answered %8.3f s %12.0f probes/s\n", what, count, found, seconds,
                count / seconds);
}

// Loads every block of the 3-piece tables into an emptied cache, rounds times.
void MeasureBlockLoads(int rounds) {
    int loads = 0;
    Clock::time_point start = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        cacheInit(CACHE_BYTES);
        for (int id = 0; id < 5; ++id) {
            for (int side = 0; side < 2; ++side) {
                // One lookup at the first index of each block is enough to bring it in; a shorter
                // last block is still reached, as its first index is below maxIndex.
                for (int32_t index = 0; index < endgameCatalogue[id].maxIndex; index += BLOCK_POSITIONS) {
                    PackedResult value;
                    loads += lookupPosition(id, side, index, PROBE_HARD, &value);
                }
            }
        }
    }
    double seconds = Seconds(start);
    std::printf("%-34s %9d blocks %8.3f s %12.0f blocks/s\n", "block loads (read, decode, unpack)", loads, seconds,
                loads / seconds);
}

// Takes the scheme from the folder's last character: "gtb4" gives 4, while an empty name or one
// ending in a slash, such as "gtb2/", falls back to 4.
int SchemeOf(const std::string& folder) {
    char last = folder.empty() ? '\0' : folder.back();
    return last >= '0' && last <= '9' ? last - '0' : 4;
}

int RunEgtbBench(const std::vector<std::string>& arguments) {
    std::string folder = arguments.size() > 0 ? arguments[0] : DEFAULT_FOLDER;
    // std::stoi throws if the second argument does not start with a number.
    int scheme = arguments.size() > 1 ? std::stoi(arguments[1]) : SchemeOf(folder);
    std::printf("egtb bench: folder %s, scheme %d\n", folder.c_str(), scheme);
    egtbBuildFolderList(folder.c_str());
    egtbInit(scheme);
    egtbCacheInit();
    std::vector<BenchPosition> positions = ThreePiecePositions();
    int count = int(positions.size());
    uint64_t checksum = 0;

    // The soft pass must come before any hard one, or the cache would no longer be empty.
    Clock::time_point start = Clock::now();
    int found = ProbeAll(positions, PROBE_SOFT, &checksum);
    Report("soft, empty cache", count, found, Seconds(start));
    start = Clock::now();
    found = ProbeAll(positions, PROBE_HARD, &checksum);
    Report("hard, cold (loads every block)", count, found, Seconds(start));
    start = Clock::now();
    found = ProbeAll(positions, PROBE_HARD, &checksum);
    Report("hard, warm", count, found, Seconds(start));
    start = Clock::now();
    found = ProbeAll(positions, PROBE_SOFT, &checksum);
    Report("soft, warm", count, found, Seconds(start));
    // The fixed seed repeats the same order from run to run with the same library; shuffling takes
    // away the neighbourly order in which the positions were built.
    std::shuffle(positions.begin(), positions.end(), std::mt19937(1));
    start = Clock::now();
    found = ProbeAll(positions, PROBE_HARD, &checksum);
    Report("hard, warm, random order", count, found, Seconds(start));
    start = Clock::now();
    found = ProbeAll(positions, PROBE_SOFT, &checksum);
    Report("soft, warm, random order", count, found, Seconds(start));
    MeasureBlockLoads(20);
    std::printf("checksum %llu\n", static_cast<unsigned long long>(checksum));
    egtbShutdown();
    // found holds the count of the last soft pass alone, so the result is 0 only if that pass
    // answered every position.
    return found == count ? 0 : 1;
}

int registered = RegisterBenchMode(
    {"egtb", "[folder (default /usr/share/gaviotatb/gtb4)] [scheme (default: the folder's last digit, else 4)]",
     RunEgtbBench});

}  // namespace
