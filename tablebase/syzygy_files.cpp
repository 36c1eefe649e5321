// Checks of the Syzygy table files, and the folder of links to the good ones.
#include "tablebase/syzygy_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int MIN_PIECES = 3;
constexpr int MAX_PIECES = 7;
// Sizes are 16 more than a multiple of 64; the smallest file holds one such
// unit besides the 16 bytes at its end.
constexpr long long SIZE_UNIT = 64;
constexpr long long SIZE_REMAINDER = 16;
constexpr long long MIN_SIZE = SIZE_UNIT + SIZE_REMAINDER;
// The last 16 bytes are the table's checksum. All zero, they are the unwritten
// end of a download that stopped in a file already made full size.
constexpr int CHECKSUM_SIZE = 16;

constexpr uint8_t WDL_MAGIC[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr uint8_t DTZ_MAGIC[4] = {0xD7, 0x66, 0x0C, 0xA5};

// Header layout: the magic, then a byte with the piece count in its upper
// half and bit 1 set when pawns take part; the pieces follow at byte 6, or
// at byte 7 when both sides have pawns, one a byte, the piece code in the
// lower half: 1 pawn ... 6 king, plus 8 for the second side of the name.
constexpr int HEADER_SIZE = 16;
constexpr int HEADER_FLAGS = 4;
constexpr int HEADER_PIECES = 6;
constexpr uint8_t FLAG_PAWNS = 0x02;
constexpr int SECOND_SIDE = 8;
constexpr int PIECE_CODES = 16;

// The material a file name stands for.
struct TableMaterial {
    int pieces;
    bool pawns;
    bool pawnsOnBothSides;
    int codeCounts[PIECE_CODES];
};

int PieceCode(char letter) {
    switch (letter) {
        case 'P': return 1;
        case 'N': return 2;
        case 'B': return 3;
        case 'R': return 4;
        case 'Q': return 5;
        case 'K': return 6;
        default: return 0;
    }
}

bool EndsWith(const std::string& text, const char* end) {
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads "KQvKR" into material; false for a name that is no table's. Each
// side is a king followed by other pieces.
bool ReadMaterial(const std::string& stem, TableMaterial& material) {
    material = {};
    const size_t split = stem.find('v');
    if (split == std::string::npos || split == 0 || split + 1 >= stem.size()) return false;
    bool sidePawns[2] = {false, false};
    for (size_t i = 0; i < stem.size(); ++i) {
        if (i == split) continue;
        const int side = i < split ? 0 : 1;
        const int code = PieceCode(stem[i]);
        const bool sideStart = i == 0 || i == split + 1;
        if (code == 0 || (code == PieceCode('K')) != sideStart) return false;
        sidePawns[side] = sidePawns[side] || code == PieceCode('P');
        ++material.codeCounts[code + side * SECOND_SIDE];
        ++material.pieces;
    }
    material.pawns = sidePawns[0] || sidePawns[1];
    material.pawnsOnBothSides = sidePawns[0] && sidePawns[1];
    return material.pieces >= MIN_PIECES && material.pieces <= MAX_PIECES;
}

bool HeaderMatches(const uint8_t* header, const TableMaterial& material) {
    const uint8_t flags = header[HEADER_FLAGS];
    if (flags >> 4 != material.pieces || ((flags & FLAG_PAWNS) != 0) != material.pawns) return false;
    int counts[PIECE_CODES] = {};
    const int first = HEADER_PIECES + (material.pawnsOnBothSides ? 1 : 0);
    for (int i = 0; i < material.pieces; ++i) ++counts[header[first + i] & 0x0F];
    for (int code = 0; code < PIECE_CODES; ++code) {
        if (counts[code] != material.codeCounts[code]) return false;
    }
    return true;
}

// The first bytes of the file and its last 16; false when they cannot be
// read. (A stream: its offsets reach past 2 GB on every system.)
bool ReadEnds(const std::string& path, long long size, uint8_t* header, uint8_t* checksum) {
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(header), HEADER_SIZE);
    file.seekg(size - CHECKSUM_SIZE);
    file.read(reinterpret_cast<char*>(checksum), CHECKSUM_SIZE);
    return file.good();
}

bool AllZero(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

bool MagicMatches(const uint8_t* header, const uint8_t* magic) {
    for (int i = 0; i < 4; ++i) {
        if (header[i] != magic[i]) return false;
    }
    return true;
}

void LogRefusal(void (*logLine)(const char* text), const std::string& path, const char* fault) {
    char line[1024];
    std::snprintf(line, sizeof line, "Syzygy file refused: %s (%s)\n", path.c_str(), fault);
    logLine(line);
}

bool IsTableFileName(const std::string& name) { return EndsWith(name, ".rtbw") || EndsWith(name, ".rtbz"); }

// Links the folder's good files not linked yet; returns the WDL tables linked.
int LinkFolderFiles(const std::string& folder, const std::string& linkFolder, void (*logLine)(const char* text)) {
    std::error_code walkError;
    std::error_code error;
    int tables = 0;
    for (fs::directory_iterator entry(folder, walkError), end; !walkError && entry != end;
         entry.increment(walkError)) {
        const std::string name = entry->path().filename().string();
        if (!IsTableFileName(name) || FileViewHas(linkFolder, name)) continue;
        const std::string path = fs::absolute(entry->path(), error).string();
        const char* fault = SyzygyFileFault(path, name);
        if (fault != nullptr) {
            LogRefusal(logLine, path, fault);
            continue;
        }
        if (!AddToFileView(linkFolder, name, path)) {
            LogRefusal(logLine, path, "cannot be linked");
            continue;
        }
        if (EndsWith(name, ".rtbw")) ++tables;
    }
    return tables;
}

}  // namespace

const char* SyzygyFileFault(const std::string& path, const std::string& name) {
    const bool wdl = EndsWith(name, ".rtbw");
    if (!wdl && !EndsWith(name, ".rtbz")) return "not a Syzygy file name";
    TableMaterial material;
    if (!ReadMaterial(name.substr(0, name.size() - 5), material)) return "not a table of 3 to 7 pieces";
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return "not a readable file";
    const long long size = static_cast<long long>(fs::file_size(path, error));
    if (error) return "not a readable file";
    if (size == 0) return "empty";
    if (size < MIN_SIZE || size % SIZE_UNIT != SIZE_REMAINDER) return "cut short: no table has this size";
    uint8_t header[HEADER_SIZE];
    uint8_t checksum[CHECKSUM_SIZE];
    if (!ReadEnds(path, size, header, checksum)) return "not a readable file";
    if (!MagicMatches(header, wdl ? WDL_MAGIC : DTZ_MAGIC)) return "not a Syzygy table: wrong magic number";
    if (!HeaderMatches(header, material)) return "its header is not the table its name says";
    if (AllZero(checksum, CHECKSUM_SIZE)) return "ends in zeros: an unfinished download";
    return nullptr;
}

int LinkGoodSyzygyFiles(const std::vector<std::string>& folders, void (*logLine)(const char* text),
                        std::string* linkFolder) {
    if (!MakeFileView("belvane-syzygy", linkFolder)) return -1;
    int tables = 0;
    for (const std::string& folder : folders) tables += LinkFolderFiles(folder, *linkFolder, logLine);
    return tables;
}
