// The endgame catalogue, file naming across the folders, the open-file
// limit, the block-offset tables and the block arithmetic.
#include "tablebase/catalogue.h"

#include <cstring>
#include <new>

#include "platform/platform.h"
#include "tablebase/decode.h"
#include "tablebase/probe.h"

namespace egtb {

namespace {

// Takes the index range and index function from the family, and starts the entry with no open file
// and folder 0 as the first to try. It runs while endgameCatalogue is being initialised, so
// indexFamilies must already hold its values by then.
EndgameEntry Entry(int id, const char* name, IndexFamily family) {
    return {id, name, indexFamilies[family].maxIndex, indexFamilies[family].indexFunction, nullptr, STATUS_USABLE, 0};
}

// Indexed by piece code, so the order of the letters must follow the codes up to PC_KING.
constexpr char pieceLetters[] = "-pnbrqk";
constexpr int HEADER_WORDS = 10;
// Counted in 4-byte words: the header takes 40 bytes and this word lies at byte 32.
constexpr int DATA_START_WORD = 8;
// The longest name: five pieces.
constexpr int NAME_SIZE = 2 * MAX_SIDE_PIECES + 1;

const char* const compressedSuffixes[10] = {".gtb.cp0", ".gtb.cp1", ".gtb.cp2", ".gtb.cp3", ".gtb.cp4",
                                            ".gtb.cp5", ".gtb.cp6", ".gtb.cp7", ".gtb.cp8", ".gtb.cp9"};

// Puts the number together byte by byte, so the result doesn't depend on the byte order of the
// machine. The bytes 10 27 00 00 (hex) give 0x2710 = 10000.
uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Appends the letters of one side's codes; 0 for a code without a letter or
// a list longer than a probe takes.
int AppendLetters(const uint8_t* codes, char* name, int* length) {
    for (int i = 0; codes[i] != PC_NONE; ++i) {
        // The end mark is tested first, so a list of exactly MAX_SIDE_PIECES codes passes if
        // PC_NONE follows it. The limit also keeps the two lists together within the name buffer
        // of findEndgame.
        if (i == MAX_SIDE_PIECES || codes[i] > PC_KING) return 0;
        name[(*length)++] = pieceLetters[codes[i]];
    }
    return 1;
}

// Division rounded up, for a maxIndex of at least 1: 2 * BLOCK_POSITIONS positions take 2 blocks,
// and one position more takes 3.
int32_t BlocksPerSide(int id) { return (endgameCatalogue[id].maxIndex - 1) / BLOCK_POSITIONS + 1; }

// Oldest means opened first, not used least recently. The block offsets stay in memory, so
// reopening the file later needs no second read of its header. Needs at least one open file.
void CloseOldestFile() {
    int oldest = openFiles[0];
    std::fclose(endgameCatalogue[oldest].file);
    endgameCatalogue[oldest].file = nullptr;
    for (int i = 1; i < openFileCount; ++i) openFiles[i - 1] = openFiles[i];
    openFiles[--openFileCount] = -1;
}

// Clearing the pointer matters as much as freeing it: readBlockIndex takes a non-null pointer to
// mean that the table is loaded.
void FreeBlockOffsets(int id) {
    delete[] blockOffsetTables[id].offsets;
    blockOffsetTables[id] = {nullptr, 0};
}

}  // namespace

// Each id must equal the entry's position, because the other functions use the id as an index here
// and in blockOffsetTables. Names give each side's king first, then its pieces in the order q, r,
// b, n, p; findEndgame compares whole names, so the spelling has to match exactly. The last entry,
// with its null name, ends that search.
EndgameEntry endgameCatalogue[ENDGAME_COUNT + 1] = {
    Entry(0, "kqk", FAMILY_KAK),
    Entry(1, "krk", FAMILY_KAK),
    Entry(2, "kbk", FAMILY_KAK),
    Entry(3, "knk", FAMILY_KAK),
    Entry(4, "kpk", FAMILY_KPK),
    Entry(5, "kqkq", FAMILY_KAKB),
    Entry(6, "kqkr", FAMILY_KAKB),
    Entry(7, "kqkb", FAMILY_KAKB),
    Entry(8, "kqkn", FAMILY_KAKB),
    Entry(9, "krkr", FAMILY_KAKB),
    Entry(10, "krkb", FAMILY_KAKB),
    Entry(11, "krkn", FAMILY_KAKB),
    Entry(12, "kbkb", FAMILY_KAKB),
    Entry(13, "kbkn", FAMILY_KAKB),
    Entry(14, "knkn", FAMILY_KAKB),
    Entry(15, "kqqk", FAMILY_KAAK),
    Entry(16, "kqrk", FAMILY_KABK),
    Entry(17, "kqbk", FAMILY_KABK),
    Entry(18, "kqnk", FAMILY_KABK),
    Entry(19, "krrk", FAMILY_KAAK),
    Entry(20, "krbk", FAMILY_KABK),
    Entry(21, "krnk", FAMILY_KABK),
    Entry(22, "kbbk", FAMILY_KAAK),
    Entry(23, "kbnk", FAMILY_KABK),
    Entry(24, "knnk", FAMILY_KAAK),
    Entry(25, "kqkp", FAMILY_KAKP),
    Entry(26, "krkp", FAMILY_KAKP),
    Entry(27, "kbkp", FAMILY_KAKP),
    Entry(28, "knkp", FAMILY_KAKP),
    Entry(29, "kqpk", FAMILY_KAPK),
    Entry(30, "krpk", FAMILY_KAPK),
    Entry(31, "kbpk", FAMILY_KAPK),
    Entry(32, "knpk", FAMILY_KAPK),
    Entry(33, "kppk", FAMILY_KPPK),
    Entry(34, "kpkp", FAMILY_KPKP),
    Entry(35, "kqqqk", FAMILY_KAAAK),
    Entry(36, "kqqrk", FAMILY_KAABK),
    Entry(37, "kqqbk", FAMILY_KAABK),
    Entry(38, "kqqnk", FAMILY_KAABK),
    Entry(39, "kqrrk", FAMILY_KABBK),
    Entry(40, "kqrbk", FAMILY_KABCK),
    Entry(41, "kqrnk", FAMILY_KABCK),
    Entry(42, "kqbbk", FAMILY_KABBK),
    Entry(43, "kqbnk", FAMILY_KABCK),
    Entry(44, "kqnnk", FAMILY_KABBK),
    Entry(45, "krrrk", FAMILY_KAAAK),
    Entry(46, "krrbk", FAMILY_KAABK),
    Entry(47, "krrnk", FAMILY_KAABK),
    Entry(48, "krbbk", FAMILY_KABBK),
    Entry(49, "krbnk", FAMILY_KABCK),
    Entry(50, "krnnk", FAMILY_KABBK),
    Entry(51, "kbbbk", FAMILY_KAAAK),
    Entry(52, "kbbnk", FAMILY_KAABK),
    Entry(53, "kbnnk", FAMILY_KABBK),
    Entry(54, "knnnk", FAMILY_KAAAK),
    Entry(55, "kqqkq", FAMILY_KAAKB),
    Entry(56, "kqqkr", FAMILY_KAAKB),
    Entry(57, "kqqkb", FAMILY_KAAKB),
    Entry(58, "kqqkn", FAMILY_KAAKB),
    Entry(59, "kqrkq", FAMILY_KABKC),
    Entry(60, "kqrkr", FAMILY_KABKC),
    Entry(61, "kqrkb", FAMILY_KABKC),
    Entry(62, "kqrkn", FAMILY_KABKC),
    Entry(63, "kqbkq", FAMILY_KABKC),
    Entry(64, "kqbkr", FAMILY_KABKC),
    Entry(65, "kqbkb", FAMILY_KABKC),
    Entry(66, "kqbkn", FAMILY_KABKC),
    Entry(67, "kqnkq", FAMILY_KABKC),
    Entry(68, "kqnkr", FAMILY_KABKC),
    Entry(69, "kqnkb", FAMILY_KABKC),
    Entry(70, "kqnkn", FAMILY_KABKC),
    Entry(71, "krrkq", FAMILY_KAAKB),
    Entry(72, "krrkr", FAMILY_KAAKB),
    Entry(73, "krrkb", FAMILY_KAAKB),
    Entry(74, "krrkn", FAMILY_KAAKB),
    Entry(75, "krbkq", FAMILY_KABKC),
    Entry(76, "krbkr", FAMILY_KABKC),
    Entry(77, "krbkb", FAMILY_KABKC),
    Entry(78, "krbkn", FAMILY_KABKC),
    Entry(79, "krnkq", FAMILY_KABKC),
    Entry(80, "krnkr", FAMILY_KABKC),
    Entry(81, "krnkb", FAMILY_KABKC),
    Entry(82, "krnkn", FAMILY_KABKC),
    Entry(83, "kbbkq", FAMILY_KAAKB),
    Entry(84, "kbbkr", FAMILY_KAAKB),
    Entry(85, "kbbkb", FAMILY_KAAKB),
    Entry(86, "kbbkn", FAMILY_KAAKB),
    Entry(87, "kbnkq", FAMILY_KABKC),
    Entry(88, "kbnkr", FAMILY_KABKC),
    Entry(89, "kbnkb", FAMILY_KABKC),
    Entry(90, "kbnkn", FAMILY_KABKC),
    Entry(91, "knnkq", FAMILY_KAAKB),
    Entry(92, "knnkr", FAMILY_KAAKB),
    Entry(93, "knnkb", FAMILY_KAAKB),
    Entry(94, "knnkn", FAMILY_KAAKB),
    Entry(95, "kqqpk", FAMILY_KAAPK),
    Entry(96, "kqrpk", FAMILY_KABPK),
    Entry(97, "kqbpk", FAMILY_KABPK),
    Entry(98, "kqnpk", FAMILY_KABPK),
    Entry(99, "krrpk", FAMILY_KAAPK),
    Entry(100, "krbpk", FAMILY_KABPK),
    Entry(101, "krnpk", FAMILY_KABPK),
    Entry(102, "kbbpk", FAMILY_KAAPK),
    Entry(103, "kbnpk", FAMILY_KABPK),
    Entry(104, "knnpk", FAMILY_KAAPK),
    Entry(105, "kqppk", FAMILY_KAPPK),
    Entry(106, "krppk", FAMILY_KAPPK),
    Entry(107, "kbppk", FAMILY_KAPPK),
    Entry(108, "knppk", FAMILY_KAPPK),
    Entry(109, "kqpkq", FAMILY_KAPKB),
    Entry(110, "kqpkr", FAMILY_KAPKB),
    Entry(111, "kqpkb", FAMILY_KAPKB),
    Entry(112, "kqpkn", FAMILY_KAPKB),
    Entry(113, "krpkq", FAMILY_KAPKB),
    Entry(114, "krpkr", FAMILY_KAPKB),
    Entry(115, "krpkb", FAMILY_KAPKB),
    Entry(116, "krpkn", FAMILY_KAPKB),
    Entry(117, "kbpkq", FAMILY_KAPKB),
    Entry(118, "kbpkr", FAMILY_KAPKB),
    Entry(119, "kbpkb", FAMILY_KAPKB),
    Entry(120, "kbpkn", FAMILY_KAPKB),
    Entry(121, "knpkq", FAMILY_KAPKB),
    Entry(122, "knpkr", FAMILY_KAPKB),
    Entry(123, "knpkb", FAMILY_KAPKB),
    Entry(124, "knpkn", FAMILY_KAPKB),
    Entry(125, "kppkq", FAMILY_KPPKA),
    Entry(126, "kppkr", FAMILY_KPPKA),
    Entry(127, "kppkb", FAMILY_KPPKA),
    Entry(128, "kppkn", FAMILY_KPPKA),
    Entry(129, "kqqkp", FAMILY_KAAKP),
    Entry(130, "kqrkp", FAMILY_KABKP),
    Entry(131, "kqbkp", FAMILY_KABKP),
    Entry(132, "kqnkp", FAMILY_KABKP),
    Entry(133, "krrkp", FAMILY_KAAKP),
    Entry(134, "krbkp", FAMILY_KABKP),
    Entry(135, "krnkp", FAMILY_KABKP),
    Entry(136, "kbbkp", FAMILY_KAAKP),
    Entry(137, "kbnkp", FAMILY_KABKP),
    Entry(138, "knnkp", FAMILY_KAAKP),
    Entry(139, "kqpkp", FAMILY_KAPKP),
    Entry(140, "krpkp", FAMILY_KAPKP),
    Entry(141, "kbpkp", FAMILY_KAPKP),
    Entry(142, "knpkp", FAMILY_KAPKP),
    Entry(143, "kppkp", FAMILY_KPPKP),
    Entry(144, "kpppk", FAMILY_KPPPK),
    {-1, nullptr, 0, nullptr, nullptr, STATUS_USABLE, 0},
};

// Filled by readBlockIndex on first need and kept when a file is closed to make room;
// CloseCatalogue frees them.
BlockOffsetTable blockOffsetTables[ENDGAME_COUNT];
// The endgame this thread found last, tried first by findEndgame. The starting value 0 is a valid
// id, so the first comparison needs no special case.
constinit thread_local int lastEndgame = 0;
// Ids of the open files in the order they were opened, oldest first; the slots from openFileCount
// on hold -1.
int openFiles[MAX_OPEN_FILES] = {-1, -1, -1, -1};
int openFileCount = 0;
std::vector<std::string> folderTable;
int compressionScheme = 4;

// Spells the first side and then the second, and looks the name up. King and queen against king
// gives "kqk", id 0. The order of the sides counts: "kqkr" is id 6, but "krkq" is not in the
// catalogue and gives -1, so a caller has to pass the sides and pieces in catalogue order.
int findEndgame(const uint8_t* first, const uint8_t* second) {
    char name[NAME_SIZE + 1];
    int length = 0;
    if (!AppendLetters(first, name, &length) || !AppendLetters(second, name, &length) || length > NAME_SIZE) return -1;
    name[length] = '\0';
    if (std::strcmp(name, endgameCatalogue[lastEndgame].name) == 0) return lastEndgame;
    for (int id = 0; endgameCatalogue[id].name != nullptr; ++id) {
        if (std::strcmp(name, endgameCatalogue[id].name) == 0) {
            lastEndgame = id;
            return id;
        }
    }
    return -1;
}

// Scheme 0 gives ".gtb", scheme 4 gives ".gtb.cp4", and a scheme outside 0 to 9 gives null, on
// which openEndgameFile gives up.
const char* FileSuffix(int scheme) {
    if (scheme == 0) return ".gtb";
    if (scheme < 0 || scheme > 9) return nullptr;
    return compressedSuffixes[scheme];
}

int BuildPath(char* path, int size, const std::string& folder, const char* name, const char* suffix) {
    int length;
    // The test for an empty folder comes first because back() must not be called on an empty
    // string. An empty folder leaves the bare file name, which is relative to the current
    // directory.
    if (folder.empty() || IsPathSeparator(folder.back())) {
        length = std::snprintf(path, size, "%s%s%s", folder.c_str(), name, suffix);
    } else {
        length = std::snprintf(path, size, "%s%c%s%s", folder.c_str(), PATH_SEPARATOR, name, suffix);
    }
    // snprintf returns the length the whole path needs, so a value of size or more means the path
    // was cut short and must not be opened.
    return length >= 0 && length < size;
}

// The endgame must not be open already, or its old handle would be overwritten and its id listed
// twice; ensureEndgameOpen checks this. Returns null when no folder has a file that opens.
FILE* openEndgameFile(int id) {
    if (openFileCount == MAX_OPEN_FILES) CloseOldestFile();
    const char* suffix = FileSuffix(compressionScheme);
    if (suffix == nullptr) return nullptr;
    EndgameEntry& entry = endgameCatalogue[id];
    int folderCount = int(folderTable.size());
    for (int step = 0; step < folderCount; ++step) {
        // Starts at nextFolder and wraps round: with three folders and nextFolder 1 the order is
        // 1, 2, 0. The remainder also keeps a value left from a longer folder list in range.
        int folder = (entry.nextFolder + step) % folderCount;
        char path[PATH_SIZE];
        if (!BuildPath(path, PATH_SIZE, folderTable[folder], entry.name, suffix)) continue;
        FILE* file = std::fopen(path, "rb");
        if (file == nullptr) continue;
        openFiles[openFileCount++] = id;
        // The next opening of this endgame starts at the folder after this one, so copies in
        // several folders take turns. The value may equal folderCount; the remainder above then
        // brings it back to 0.
        entry.nextFolder = folder + 1;
        entry.file = file;
        return file;
    }
    return nullptr;
}

// Returns 1 when the offsets are in memory or the files are not compressed, 0 on failure. A
// failure leaves the table empty, so a later call tries again.
int readBlockIndex(int id) {
    if (!CompressedFiles() || blockOffsetTables[id].offsets != nullptr) return 1;
    FILE* file = endgameCatalogue[id].file;
    uint8_t header[HEADER_WORDS * 4];
    // Going to the end gives the file size, against which the header's data start is checked
    // below.
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long fileSize = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, file) != sizeof header) return 0;
    // A table running past the end of the file cannot be read whole; a
    // damaged header must not make us allocate gigabytes to find that out.
    uint32_t dataStart = LittleEndian32(header + 4 * DATA_START_WORD);
    if (dataStart < sizeof header || int64_t(dataStart) > int64_t(fileSize)) return 0;
    // The offsets fill the space between header and data: a data start of 60 gives (60 - 40) / 4 =
    // 5 offsets. A data start of 40 gives an empty table, whose blocks readStoredBlock then
    // refuses.
    uint32_t count = (dataStart - sizeof header) / 4;
    uint32_t* offsets = new (std::nothrow) uint32_t[count];
    if (offsets == nullptr) return 0;
    // The header read has left the file just behind the header, where the offsets begin, so no
    // seek is needed.
    for (uint32_t k = 0; k < count; ++k) {
        uint8_t word[4];
        if (std::fread(word, 1, 4, file) != 4) {
            delete[] offsets;
            return 0;
        }
        offsets[k] = LittleEndian32(word);
    }
    blockOffsetTables[id] = {offsets, count};
    return 1;
}

// Called before each block read, since the file may have been closed in the meantime to make room
// for another.
int ensureEndgameOpen(int id) {
    if (endgameCatalogue[id].file == nullptr && openEndgameFile(id) == nullptr) return 0;
    return readBlockIndex(id);
}

// All blocks of side 0 come before those of side 1. With 3 blocks per side, an index in the second
// block is number 1 for side 0 and 1 + 3 = 4 for side 1.
int32_t blockNumber(int id, int side, int32_t index) { return index / BLOCK_POSITIONS + side * BlocksPerSide(id); }

// Only a side's last block can be short: with maxIndex = BLOCK_POSITIONS + 100, an index in the
// second block gives 100.
int32_t blockLength(int id, int32_t index) {
    int32_t blockStart = index / BLOCK_POSITIONS * BLOCK_POSITIONS;
    int32_t remaining = endgameCatalogue[id].maxIndex - blockStart;
    return remaining < BLOCK_POSITIONS ? remaining : BLOCK_POSITIONS;
}

// Counts in positions, without padding after a short last block, so side 1 starts exactly at
// maxIndex. With maxIndex = BLOCK_POSITIONS + 100 there are 2 blocks per side, and block 2 starts
// at BLOCK_POSITIONS + 100, not at 2 * BLOCK_POSITIONS.
int64_t blockFilePosition(int id, int32_t block) {
    int32_t blocks = BlocksPerSide(id);
    if (block < blocks) return int64_t(block) * BLOCK_POSITIONS;
    return endgameCatalogue[id].maxIndex + int64_t(block - blocks) * BLOCK_POSITIONS;
}

// Reads one compressed block into blockReadBuffer and returns its stored size, or -1 on failure.
// The buffer is shared, so the next read overwrites the block; the caller must hold it to itself
// until the bytes are used.
int32_t readStoredBlock(int id, int side, int32_t index) {
    if (!ensureEndgameOpen(id)) return -1;
    const BlockOffsetTable& table = blockOffsetTables[id];
    uint32_t block = uint32_t(blockNumber(id, side, index));
    // A table too short for the block, offsets running backwards or a block
    // larger than the read buffer mean a damaged file.
    if (block + 1 >= table.count) return -1;
    // Offsets count from the start of the file, and a block ends where the next one starts, which
    // is why the entry after it must exist too. Offsets 1000 and 1600 mean 600 bytes. The order is
    // tested before subtracting because the unsigned difference would wrap.
    uint32_t start = table.offsets[block];
    uint32_t end = table.offsets[block + 1];
    if (end <= start || end - start > READ_BUFFER_SIZE) return -1;
    int32_t storedSize = int32_t(end - start);
    FILE* file = endgameCatalogue[id].file;
    if (std::fseek(file, long(start), SEEK_SET) != 0) return -1;
    if (std::fread(blockReadBuffer, 1, size_t(storedSize), file) != size_t(storedSize)) return -1;
    return storedSize;
}

// Expects any earlier catalogue to be closed, since the list of open files is emptied without
// closing them.
void OpenCatalogue(const std::vector<std::string>& folders, int scheme) {
    folderTable = folders;
    openFileCount = 0;
    for (int& slot : openFiles) slot = -1;
    compressionScheme = scheme;
    for (int id = 0; id < ENDGAME_COUNT; ++id) {
        // Goes through every endgame although few files can stay open: later ones push out earlier
        // ones, but the offsets read on the way remain. A failed index read is not reported here;
        // ensureEndgameOpen tries it again when the endgame is needed.
        if (openEndgameFile(id) != nullptr) readBlockIndex(id);
    }
}

void CloseCatalogue() {
    for (int i = 0; i < openFileCount; ++i) {
        std::fclose(endgameCatalogue[openFiles[i]].file);
        // A handle left here would make ensureEndgameOpen take the closed file for an open one.
        endgameCatalogue[openFiles[i]].file = nullptr;
        openFiles[i] = -1;
    }
    openFileCount = 0;
    for (int id = 0; id < ENDGAME_COUNT; ++id) {
        endgameCatalogue[id].status = STATUS_USABLE;
        // The offsets belong to the files of one scheme, so they must not survive into a catalogue
        // opened with another.
        FreeBlockOffsets(id);
    }
    folderTable.clear();
}

}  // namespace egtb
