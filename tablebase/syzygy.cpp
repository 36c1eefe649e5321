// Syzygy tables through libfathom: start and stop, the search's WDL probe,
// the root's DTZ ranking and the hit counters.
#include "tablebase/syzygy.h"

#include <fcntl.h>
#include <tbprobe.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/platform.h"
#include "tablebase/syzygy_files.h"

std::string syzygyPath;
int syzygyProbeDepth = 1;
int syzygy50MoveRule = 1;
int syzygyProbeLimit = 7;

namespace {

// libfathom's WDL probe may run in several threads at once; its root probes
// and tb_init may not, and take this lock.
std::mutex rootMutex;
std::string linkFolder;  // the private folder libfathom reads; empty when stopped
TbRootMoves rootMoves;   // the root probe's result, kept off the stack

// The score libfathom gives a root move that wins (loses) under the rule
// asked for, from the scoring constants it was built with.
constexpr int FATHOM_WIN_SCORE = TB_VALUE_MATE - TB_MAX_MATE_PLY - 1;

// Hit counters, one per thread on a cache line of its own: a thread takes
// the next slot at its first hit (threads beyond the last slot share them).
constexpr int HIT_SLOTS = 64;
struct alignas(64) HitSlot {
    std::atomic<uint64_t> hits;
};
HitSlot hitSlots[HIT_SLOTS];
std::atomic<int> nextHitSlot{0};
constinit thread_local int threadHitSlot = -1;

// The position as libfathom takes it: bitboards with a1 = bit 0, and the
// square a pawn that has just advanced two squares passed over (0 for none).
struct Bitboards {
    uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
    unsigned epSquare;
};

int FathomSquare(int square) { return Index64(square) ^ 56; }

Bitboards ToBitboards(const Position& position, int side) {
    Bitboards boards{};
    uint64_t* byType[6] = {&boards.kings, &boards.queens, &boards.rooks, &boards.bishops, &boards.knights,
                           &boards.pawns};
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        const int piece = position.cell[square];
        if (piece == 0) continue;
        const uint64_t bit = uint64_t{1} << FathomSquare(square);
        (ColourOf(piece) == WHITE ? boards.white : boards.black) |= bit;
        *byType[TypeOf(piece)] |= bit;
    }
    const int pawnSquare = position.epPawnSquare();
    if (pawnSquare != NO_SQUARE) boards.epSquare = FathomSquare(side == WHITE ? pawnSquare - 16 : pawnSquare + 16);
    return boards;
}

bool WithinTables(const Bitboards& boards) {
    return __builtin_popcountll(boards.white | boards.black) <= static_cast<int>(TB_LARGEST);
}

// The folders of paths (platform.h's SyzygyFolderList); false when one of
// them is not a folder (it goes to logLine).
bool ReadFolders(const char* paths, void (*logLine)(const char* text), std::vector<std::string>* folders) {
    for (const std::string& folder : SyzygyFolderList(paths)) {
        if (!IsDirectory(folder.c_str())) {
            char line[1024];
            std::snprintf(line, sizeof line, "Syzygy folder not found: %s\n", folder.c_str());
            logLine(line);
            return false;
        }
        folders->push_back(folder);
    }
    return true;
}

// tb_init with standard output and standard error silenced: on a re-init it
// prints failed unmappings of tables it never mapped, and it would print on
// the protocol's channel about a file that changed after its check.
void InitQuietly(const char* folder) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(STDOUT_FILENO);
    const int savedError = dup(STDERR_FILENO);
    const int null = open(NULL_DEVICE, O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    if (!tb_init(folder)) TB_LARGEST = 0;
    std::fflush(stdout);
    std::fflush(stderr);
    if (null >= 0) close(null);
    if (savedOut >= 0) {
        dup2(savedOut, STDOUT_FILENO);
        close(savedOut);
    }
    if (savedError >= 0) {
        dup2(savedError, STDERR_FILENO);
        close(savedError);
    }
}

// libfathom's tb_free leaves it unable to start again (the next tb_init
// crashes), while tb_init closes the tables open before it: so the tables
// are closed by starting on the emptied link folder.
void StopLocked() {
    if (linkFolder.empty()) return;
    EmptyFileView(linkFolder);
    InitQuietly(linkFolder.c_str());
    RemoveFileView(linkFolder);
    linkFolder.clear();
}

unsigned TbMoveOf(const Move& move) {
    unsigned tbMove = static_cast<unsigned>(FathomSquare(move.from) << 6 | FathomSquare(move.to));
    // The promotion piece numbers are the engine's: queen 1 ... knight 4.
    if ((move.flags & MOVE_PROMOTION) != 0) tbMove |= static_cast<unsigned>(move.flags & MOVE_PROMOTION_TYPE) << 12;
    return tbMove;
}

// The rank libfathom gave the move, or false when it does not know it.
bool RankOf(const Move& move, int* rank, int* fathomScore) {
    const unsigned tbMove = TbMoveOf(move);
    for (unsigned i = 0; i < rootMoves.size; ++i) {
        if (rootMoves.moves[i].move == tbMove) {
            *rank = rootMoves.moves[i].tbRank;
            *fathomScore = rootMoves.moves[i].tbScore;
            return true;
        }
    }
    return false;
}

// The verdict behind libfathom's score of a root move.
int VerdictOfFathomScore(int fathomScore) {
    if (fathomScore >= FATHOM_WIN_SCORE) return SYZYGY_WIN;
    if (fathomScore > 0) return SYZYGY_CURSED_WIN;
    if (fathomScore == 0) return SYZYGY_DRAW;
    if (fathomScore > -FATHOM_WIN_SCORE) return SYZYGY_BLESSED_LOSS;
    return SYZYGY_LOSS;
}

}  // namespace

int SyzygyStart(const char* paths, void (*logLine)(const char* text)) {
    std::vector<std::string> folders;
    if (!ReadFolders(paths, logLine, &folders)) return 0;
    std::lock_guard<std::mutex> lock(rootMutex);
    StopLocked();
    if (folders.empty()) return 1;
    const int tables = LinkGoodSyzygyFiles(folders, logLine, &linkFolder);
    if (tables < 0) {
        logLine("Syzygy tables not opened: no temporary folder for them\n");
        linkFolder.clear();
        return 1;
    }
    InitQuietly(linkFolder.c_str());
    char line[128];
    std::snprintf(line, sizeof line, "Syzygy tables found: %d, up to %u pieces\n", tables, TB_LARGEST);
    logLine(line);
    return 1;
}

int SyzygyLargest() { return static_cast<int>(TB_LARGEST); }

void SyzygyStop() {
    std::lock_guard<std::mutex> lock(rootMutex);
    StopLocked();
}

int SyzygyProbeWdl(const Position& position, int side) {
    if (TB_LARGEST == 0 || position.castleRights() != 0 || position.nFifty() != 0) return SYZYGY_NO_ANSWER;
    const Bitboards b = ToBitboards(position, side);
    if (!WithinTables(b)) return SYZYGY_NO_ANSWER;
    const unsigned result = tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights,
                                         b.pawns, 0, 0, b.epSquare, side == WHITE);
    return result == TB_RESULT_FAILED ? SYZYGY_NO_ANSWER : static_cast<int>(result);
}

int SyzygyScore(int verdict, int ply, int fiftyMoveRule) {
    const int win = SYZYGY_WIN_SCORE - ply;
    switch (verdict) {
        case SYZYGY_WIN: return win;
        case SYZYGY_CURSED_WIN: return fiftyMoveRule ? 0 : win;
        case SYZYGY_BLESSED_LOSS: return fiftyMoveRule ? 0 : -win;
        case SYZYGY_LOSS: return -win;
        default: return 0;
    }
}

int SyzygyRankRootMoves(const Position& position, int side, MoveList& list, int count, int hasRepeated,
                        int fiftyMoveRule, int* score) {
    if (count == 0 || TB_LARGEST == 0 || position.castleRights() != 0) return 0;
    const Bitboards b = ToBitboards(position, side);
    if (!WithinTables(b)) return 0;
    std::lock_guard<std::mutex> lock(rootMutex);
    if (!tb_probe_root_dtz(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                           position.nFifty(), 0, b.epSquare, side == WHITE, hasRepeated != 0, fiftyMoveRule != 0,
                           &rootMoves)) {
        return 0;
    }
    int ranks[MAX_MOVES];
    int bestRank = 0;
    int bestScore = 0;
    for (int i = 0; i < count; ++i) {
        int fathomScore;
        if (!RankOf(list.moves[i], &ranks[i], &fathomScore)) return 0;
        if (i == 0 || ranks[i] > bestRank) {
            bestRank = ranks[i];
            bestScore = fathomScore;
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (ranks[i] == bestRank) list.moves[kept++] = list.moves[i];
    }
    *score = SyzygyScore(VerdictOfFathomScore(bestScore), 0, fiftyMoveRule);
    SyzygyCountHit();
    return kept;
}

void SyzygyCountHit() {
    if (threadHitSlot < 0) threadHitSlot = nextHitSlot.fetch_add(1, std::memory_order_relaxed) % HIT_SLOTS;
    hitSlots[threadHitSlot].hits.fetch_add(1, std::memory_order_relaxed);
}

uint64_t SyzygyHits() {
    uint64_t total = 0;
    for (const HitSlot& slot : hitSlots) total += slot.hits.load(std::memory_order_relaxed);
    return total;
}

void SyzygyClearHits() {
    for (HitSlot& slot : hitSlots) slot.hits.store(0, std::memory_order_relaxed);
}
