// The catalogue of endgames and their files: names, folders, the four-file
// limit, block-offset tables and block arithmetic.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tablebase/indexing.h"

namespace egtb {

constexpr int ENDGAME_COUNT = 145;
constexpr int BLOCK_POSITIONS = 16384;
constexpr int MAX_OPEN_FILES = 4;
constexpr int PATH_SIZE = 4096;

constexpr int STATUS_USABLE = 0;
constexpr int STATUS_DISABLED = 4;

struct EndgameEntry {
    int id;
    const char* name;  // nullptr in the end entry
    int32_t maxIndex;
    IndexFunction indexFunction;
    FILE* file;
    int status;
    int nextFolder;
};

struct BlockOffsetTable {
    uint32_t* offsets;
    uint32_t count;
};

extern EndgameEntry endgameCatalogue[ENDGAME_COUNT + 1];
extern BlockOffsetTable blockOffsetTables[ENDGAME_COUNT];
extern thread_local constinit int lastEndgame;
extern int openFiles[MAX_OPEN_FILES];
extern int openFileCount;
extern std::vector<std::string> folderTable;
// The compression scheme fixed at start-up: 0 uncompressed, 1..9 compressed,
// anything else no tablebases at all.
extern int compressionScheme;

inline bool CompressedFiles() { return compressionScheme != 0; }

// The id of the endgame whose white pieces are `first` and black pieces
// `second` (sorted piece codes, ended by PC_NONE), or -1.
int findEndgame(const uint8_t* first, const uint8_t* second);
// The file suffix of a scheme, or nullptr for a scheme outside 0..9.
const char* FileSuffix(int scheme);
// Writes the file's path for one folder; 0 when it does not fit.
int BuildPath(char* path, int size, const std::string& folder, const char* name, const char* suffix);

FILE* openEndgameFile(int id);
int readBlockIndex(int id);
int ensureEndgameOpen(int id);
int32_t blockNumber(int id, int side, int32_t index);
int32_t blockLength(int id, int32_t index);
int64_t blockFilePosition(int id, int32_t block);
// Reads the stored block holding the index into the read buffer; returns
// its stored size, or -1.
int32_t readStoredBlock(int id, int side, int32_t index);

// Start-up: takes the folders and scheme, opens every file once in order.
void OpenCatalogue(const std::vector<std::string>& folders, int scheme);
// Shutdown: closes the files, re-enables every endgame, frees the block
// tables and the folder table.
void CloseCatalogue();

}  // namespace egtb
