// Helpers for the tablebase tests: real tables, fixture files written at
// test time, and positions given as FEN placements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tablebase/egtb.h"
#include "tablebase/probe.h"

namespace tbtest {

constexpr const char* REAL_ROOT = "/usr/share/gaviotatb";
constexpr const char* REAL_ENDGAMES[5] = {"kqk", "krk", "kbk", "knk", "kpk"};

std::string RealFolder(int scheme);

// The stored bytes of a real table, White to move then Black to move,
// decoded from its zlib file without the engine's code.
const std::vector<uint8_t>& RealTableBytes(const std::string& name);

// Folder under the system's temporary folder, removed with its files.
struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    std::string File(const std::string& name) const { return path + "/" + name; }
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Block encoders of the test: run-length (escape 253) and stored.
std::vector<uint8_t> RunLengthEncode(const uint8_t* data, size_t size);
std::vector<uint8_t> StoreUnchanged(const uint8_t* data, size_t size);

// Encoders for the library schemes and Huffman: zlib (3), LZF (2), LZMA86
// without filter (4) and a Huffman code built from the block's counts (1).
std::vector<uint8_t> ZlibEncode(const uint8_t* data, size_t size);
std::vector<uint8_t> LzfEncode(const uint8_t* data, size_t size);
std::vector<uint8_t> Lzma86Encode(const uint8_t* data, size_t size);
std::vector<uint8_t> HuffmanEncode(const uint8_t* data, size_t size);
// The encoder of a compressed scheme (1, 2, 3, 4, 7 or 9).
std::vector<uint8_t> (*SchemeEncoder(int scheme))(const uint8_t*, size_t);

// A compressed table file: header, block-offset table, then every block of
// 16384 values (both sides) as one leading byte and the encoded bytes.
std::vector<uint8_t> CompressedTable(const std::vector<uint8_t>& values, int32_t maxIndex,
                                     std::vector<uint8_t> (*encode)(const uint8_t*, size_t));
// Writes the real 3-piece tables into folder for scheme 0, 7 or 9.
void WriteReencodedTables(const std::string& folder, int scheme);

// A position for the probe: a FEN placement, the side to move ('w' or 'b')
// and an en-passant square ("-" or e.g. "e3").
struct ProbePosition {
    int32_t whiteSquares[egtb::MAX_SIDE_PIECES + 2];
    int32_t blackSquares[egtb::MAX_SIDE_PIECES + 2];
    uint8_t whitePieces[egtb::MAX_SIDE_PIECES + 2];
    uint8_t blackPieces[egtb::MAX_SIDE_PIECES + 2];
    int sideToMove;
    int epSquare;
};
ProbePosition ParsePlacement(const char* fen);
int Square(const char* name);

struct ProbeOutcome {
    int success;
    uint32_t info;
    uint32_t plies;
    bool operator==(const ProbeOutcome&) const = default;
};
ProbeOutcome Probe(const char* fen, int probeType = egtb::PROBE_HARD);
ProbeOutcome Probe(const ProbePosition& position, int probeType = egtb::PROBE_HARD);

}  // namespace tbtest

namespace tbtest {

// A compressed table in which every position holds the same stored byte.
std::vector<uint8_t> UniformTable(int32_t maxIndex, uint8_t value,
                                  std::vector<uint8_t> (*encode)(const uint8_t*, size_t));
int32_t MaxIndexOf(const std::string& name);

// Starts the service on one folder and scheme, and stops it at the end of
// each test.
class ServiceTest : public ::testing::Test {
  protected:
    void Start(const std::string& folders, int scheme) {
        egtbBuildFolderList(folders.c_str());
        egtbInit(scheme);
        egtbCacheInit();
    }
    void TearDown() override { egtbShutdown(); }
};

// The colour-exchanged position: board upside down, colours swapped.
ProbePosition ExchangeColours(const ProbePosition& position);

}  // namespace tbtest
