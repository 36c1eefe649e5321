// Syzygy tables through libfathom: start and stop, the search's WDL probe,
// the root's DTZ ranking and the hit counters.
#include "tablebase/syzygy.h"

#include <fcntl.h>
#include <tbprobe.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "tablebase/syzygy_files.h"

std::string syzygyPath;
int syzygyProbeDepth = 1;
int syzygy50MoveRule = 1;
int syzygyProbeLimit = 7;

namespace {

// libfathom's WDL probe may run in several threads at once once every WDL
// table is set up (SetUpWdlTables); its root probes and tb_init may not, and
// take this lock.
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

constexpr int MAX_TABLE_PIECES = 7;

// A piece of a table's material on its way to a square.
struct TablePiece {
    char letter;  // 'K', 'Q', 'R', 'B', 'N' or 'P'
    bool white;
    unsigned square;
};

uint64_t AttacksOf(const TablePiece& piece, uint64_t occupied) {
    switch (piece.letter) {
        case 'K': return tb_king_attacks(piece.square);
        case 'Q': return tb_queen_attacks(piece.square, occupied);
        case 'R': return tb_rook_attacks(piece.square, occupied);
        case 'B': return tb_bishop_attacks(piece.square, occupied);
        case 'N': return tb_knight_attacks(piece.square);
        default: return tb_pawn_attacks(piece.square, piece.white);
    }
}

// Whether piece may stand on its square beside the first count pieces: the
// square is free, a pawn is off the first and last ranks, and neither it nor
// any of them attacks the other side. A piece placed later only blocks lines.
bool StandsApart(const TablePiece* pieces, int count, const TablePiece& piece) {
    const unsigned rank = piece.square / 8;
    if (piece.letter == 'P' && (rank == 0 || rank == 7)) return false;
    const uint64_t bit = uint64_t{1} << piece.square;
    uint64_t occupied = bit;
    for (int i = 0; i < count; ++i) {
        if (pieces[i].square == piece.square) return false;
        occupied |= uint64_t{1} << pieces[i].square;
    }
    for (int i = 0; i < count; ++i) {
        if (pieces[i].white == piece.white) continue;
        const uint64_t other = uint64_t{1} << pieces[i].square;
        if ((AttacksOf(piece, occupied) & other) != 0 || (AttacksOf(pieces[i], occupied) & bit) != 0) return false;
    }
    return true;
}

// Puts pieces[next] and those after it on squares where nothing can be
// captured; false when no such squares are left.
bool PlaceApart(TablePiece* pieces, int next, int count) {
    if (next == count) return true;
    for (unsigned square = 0; square < 64; ++square) {
        pieces[next].square = square;
        if (StandsApart(pieces, next, pieces[next]) && PlaceApart(pieces, next + 1, count)) return true;
    }
    return false;
}

// The table's pieces from its name ("KQvKR"), White's before the 'v'.
int ReadTablePieces(std::string_view stem, TablePiece* pieces) {
    int count = 0;
    bool white = true;
    for (const char letter : stem) {
        if (letter == 'v') {
            white = false;
        } else if (count < MAX_TABLE_PIECES) {
            pieces[count++] = {letter, white, 0};
        }
    }
    return count;
}

// One WDL probe of a position of the table's material, White to move.
void ProbeTableOnce(std::string_view stem) {
    TablePiece pieces[MAX_TABLE_PIECES];
    const int count = ReadTablePieces(stem, pieces);
    if (!PlaceApart(pieces, 0, count)) return;
    Bitboards b{};
    uint64_t* byLetter[] = {&b.kings, &b.queens, &b.rooks, &b.bishops, &b.knights, &b.pawns};
    constexpr std::string_view LETTERS = "KQRBNP";
    for (int i = 0; i < count; ++i) {
        const uint64_t bit = uint64_t{1} << pieces[i].square;
        (pieces[i].white ? b.white : b.black) |= bit;
        *byLetter[LETTERS.find(pieces[i].letter)] |= bit;
    }
    tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns, 0, 0, 0, true);
}

// libfathom sets a table up (maps it, builds its decoding tables) at its
// first probe. Debian builds it with TB_NO_THREADS, which compiles the lock
// around that out: two threads probing a new table at once both build it,
// and one of them reads the other's half-built decoding tables (a null
// read, a crash). So every WDL table of the folder is set up here, before
// any search, by one probe of a position of its material where nothing can
// be captured (a capture would lead the probe to other tables first). After
// this a WDL probe only reads. The DTZ tables are probed at the root only,
// under rootMutex.
void SetUpWdlTables(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::string_view suffix = ".rtbw";
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            ProbeTableOnce(std::string_view(name).substr(0, name.size() - suffix.size()));
        }
    }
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
    SetUpWdlTables(linkFolder);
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
