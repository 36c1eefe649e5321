// Loading the key tables and the tournament book at start-up.
#include "book/files.h"

#include <cstdio>
#include <cstring>

#include "book/board.h"
#include "book/book.h"
#include "platform/platform.h"

uint8_t bookStatus;
char tournamentBookName[BOOK_NAME_SIZE];
char mainBookName[BOOK_NAME_SIZE];
uint8_t tournamentBook[TOURNAMENT_BUFFER_SIZE];
int tournamentBookBytes;
int keyTablesLoaded;

namespace {

// The loader cuts the book to a multiple of this, so the walk's two-byte steps land on the end
// record.
constexpr int BOOK_RECORD_BYTES = 2;

// Needs bytes to be at most TOURNAMENT_MAX_BYTES: at 99998 the two end bytes fill the buffer's
// last places, 99998 and 99999.
void EndTournamentBook(int bytes) {
    tournamentBookBytes = bytes;
    tournamentBook[bytes] = BOOK_END_BYTE;
    tournamentBook[bytes + 1] = BOOK_END_BYTE;
}

uint32_t LittleEndian(const uint8_t bytes[4]) {
    // The top byte is widened to unsigned before its shift, since 0x80 << 24 does not fit a signed
    // int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The two tables are read in turns, one value from each. Returns 0 when a
// file ends early.
int ReadKeyTables(FILE* files[2]) {
    for (int index = 0; index < BOOK_KEY_VALUES; ++index) {
        for (int table = 0; table < 2; ++table) {
            uint8_t bytes[4];
            if (std::fread(bytes, 1, sizeof bytes, files[table]) != sizeof bytes) return 0;
            bookKeyTables[table][index] = LittleEndian(bytes);
        }
    }
    return 1;
}

int LoadKeyTables(BookFileFinder findFile) {
    char paths[2][PATH_SIZE];
    findFile(KEY_FILE_NAMES[0], paths[0]);
    findFile(KEY_FILE_NAMES[1], paths[1]);
    FILE* files[2] = {std::fopen(paths[0], "rb"), std::fopen(paths[1], "rb")};
    // The && chain stops at the first null, so ReadKeyTables gets two open files or is not called.
    int loaded = files[0] != nullptr && files[1] != nullptr && ReadKeyTables(files);
    for (FILE* file : files) {
        if (file != nullptr) std::fclose(file);
    }
    // A file that ends early leaves the values read before it in both tables; they are cleared so
    // that no half-loaded key stays.
    if (!loaded) std::memset(bookKeyTables, 0, sizeof bookKeyTables);
    return loaded;
}

// A larger file keeps the whole records that fit.
void LoadTournamentBook() {
    FILE* file = std::fopen(tournamentBookName, "rb");
    // Without a tournament book the empty one set up by LoadBook stays in place, and bookStatus is
    // still BOOK_STATUS_OK.
    if (file == nullptr) return;
    size_t bytes = std::fread(tournamentBook, 1, TOURNAMENT_MAX_BYTES, file);
    std::fclose(file);
    // An odd last byte is dropped: 7 bytes read count as 6, and the end record overwrites the
    // seventh.
    EndTournamentBook(static_cast<int>(bytes - bytes % BOOK_RECORD_BYTES));
}

}  // namespace

void LoadBook(BookFileFinder findFile) {
    findFile("tourbook.bin", tournamentBookName);
    findFile("mainbook.bin", mainBookName);
    bookStatus = BOOK_STATUS_OK;
    // Comes before both early ways out, so the buffer holds a valid empty book even when the key
    // tables or the tournament book cannot be loaded.
    EndTournamentBook(0);
    keyTablesLoaded = LoadKeyTables(findFile);
    if (!keyTablesLoaded) {
        bookStatus = BOOK_STATUS_NO_KEY_FILE;
        return;
    }
    LoadTournamentBook();
}
