// The core probe of the tablebase service: piece lists in, side and distance
// to mate out; with the start-up steps that prepare it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace egtb {

// Probe squares: file + 8 * rank, a1 = 0, h8 = 63; 64 ends a list and means
// "no en-passant square".
constexpr int NO_SQUARE = 64;

// Probe piece codes; PC_NONE ends a list.
constexpr uint8_t PC_NONE = 0;
constexpr uint8_t PC_PAWN = 1;
constexpr uint8_t PC_KNIGHT = 2;
constexpr uint8_t PC_BISHOP = 3;
constexpr uint8_t PC_ROOK = 4;
constexpr uint8_t PC_QUEEN = 5;
constexpr uint8_t PC_KING = 6;

// Result information; mates are absolute, not relative to the side to move.
constexpr uint32_t INFO_DRAW = 0;
constexpr uint32_t INFO_WHITE_MATES = 1;
constexpr uint32_t INFO_BLACK_MATES = 2;
constexpr uint32_t INFO_ILLEGAL = 3;
constexpr uint32_t INFO_UNKNOWN = 7;

constexpr int PROBE_SOFT = 0;  // answers from cached blocks only
constexpr int PROBE_HARD = 1;  // may read and decode blocks

// At most five pieces take part in a probe, so no side lists more.
constexpr int MAX_SIDE_PIECES = 5;

// Packed result: plies * 8 + info.
using PackedResult = uint16_t;

constexpr PackedResult PackResult(uint32_t info, uint32_t plies) { return PackedResult(plies * 8 + info); }

// One ply more for a mate; draws and illegal positions stay as they are.
PackedResult oneMore(PackedResult value);
// The better of two results for the side to move (0 white, 1 black).
PackedResult choose(int sideToMove, PackedResult a, PackedResult b);

}  // namespace egtb

// The folders named by the setting, in order.
extern std::vector<std::string> egtbFolderList;

// Splits the setting at ";" into egtbFolderList; empty pieces are dropped.
void egtbBuildFolderList(const char* setting);
void egtbInit(int scheme);
void egtbCacheInit();
// sideToMove 0 white, 1 black; epSquare the square a pawn has just passed
// over, or 64. Returns 1 on success; on failure info is INFO_ILLEGAL and
// plies 0.
int egtbProbePosition(int sideToMove, int epSquare, const int32_t* whiteSquares, const int32_t* blackSquares,
                      const uint8_t* whitePieces, const uint8_t* blackPieces, int probeType, uint32_t* info,
                      uint32_t* plies);
// Initialises the service for the given folders and scheme, runs the three
// test probes, writes their report lines through logLine and sets
// egtbAvailable. Returns 0 when the last probe succeeded, else 1.
int egtbStartService(const char* folders, int scheme, void (*logLine)(const char* text));
