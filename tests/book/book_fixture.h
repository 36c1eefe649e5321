// A temporary working folder with book files written by the test; the
// user's and the data folder are empty, so the book files are the test's.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "book/board.h"
#include "book/book.h"
#include "book/builder.h"
#include "book/files.h"
#include "book/probe.h"
#include "driver/files.h"
#include "tests/driver/scoped_environment.h"
#include "tests/driver/scoped_working_folder.h"

constexpr char AFTER_E4_FEN[] = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

constexpr uint8_t LEAF = RECORD_LEAF;
constexpr uint8_t LAST = RECORD_LAST_SIBLING;
constexpr uint8_t PLAY = RECORD_PLAYABLE;

// One record: a move in coordinate text, the flags of its from byte and of its to byte.
struct Record {
    const char* move;
    uint8_t fromFlags;
    uint8_t toFlags;
};

// Gives 0 for a1, 12 for e2 and 63 for h8. It reads two characters and checks neither, so the text
// must start with a lower-case file and a rank.
inline int SquareOf(const char* text) { return 8 * (text[1] - '1') + (text[0] - 'a'); }

inline std::vector<uint8_t> RecordBytes(const std::vector<Record>& records) {
    std::vector<uint8_t> bytes;
    for (const Record& record : records) {
        // A square needs the low six bits, 0 to 63, which leaves the top two for flags. e2e4
        // without flags becomes the bytes 12 and 28; a flag inside the low six bits would alter
        // the square.
        bytes.push_back(static_cast<uint8_t>(SquareOf(record.move) | record.fromFlags));
        bytes.push_back(static_cast<uint8_t>(SquareOf(record.move + 2) | record.toFlags));
    }
    return bytes;
}

// The placement of bookBoard in FEN and the side to move.
inline std::string BookBoardFen(bool whiteToMove) {
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            int code = bookBoard[10 * file + rank];
            if (code == BOOK_EMPTY) {
                ++empty;
                continue;
            }
            // A run of empty cells is written only when a piece or the end of the rank closes it,
            // so a lone pawn on e4 gives 4P3 and an empty rank 8.
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += BOOK_PIECE_LETTERS[code];
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    // Castling rights, en passant square and counters are fixed text and not read from the book
    // board.
    return fen + (whiteToMove ? " w - - 0 1" : " b - - 0 1");
}

// Points every place where book files are looked up at folders under the test's own. A derived
// fixture that overrides SetUp or TearDown must call these, or the globals stay changed.
class BookFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the two paths below are built from it.
        folder_ = std::make_unique<ScopedWorkingFolder>("book");
        configHome_ =
            std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (folder_->path() / "no-user-folder").c_str());
        // dataFolder is a plain pointer, so the string behind it is a member and lives until after
        // TearDown; a local one would leave the pointer dangling.
        emptyFolder_ = (folder_->path() / "no-data-folder").string();
        previousDataFolder_ = dataFolder;
        dataFolder = emptyFolder_.c_str();
    }

    void TearDown() override {
        // The old pointer goes back before emptyFolder_ is destroyed, and the folder is released
        // last, in the reverse order of SetUp.
        dataFolder = previousDataFolder_;
        configHome_.reset();
        folder_.reset();
    }

    static void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
        // Binary mode keeps the bytes unchanged. The stream closes at the end of the function, so
        // the file is complete when LoadBook reads it.
        std::ofstream file(name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static void WriteKeyFiles() {
        GenerateBookKeyTables();
        WriteFile("random1.bin", KeyTableBytes(bookKeyTables[0]));
        WriteFile("random2.bin", KeyTableBytes(bookKeyTables[1]));
    }

    // Key files, the given books (no file for a null book), then LoadBook.
    static void Load(const std::vector<uint8_t>* tournament, const std::vector<uint8_t>* main) {
        // The files must exist before LoadBook runs. A pointer to an empty vector still writes a
        // file, one of zero length, which is a different case from a null pointer.
        WriteKeyFiles();
        if (tournament != nullptr) WriteFile("tourbook.bin", *tournament);
        if (main != nullptr) WriteFile("mainbook.bin", *main);
        LoadBook(FindEngineFile);
    }

    // The files shipped in data/, then LoadBook.
    static void LoadShippedFiles() {
        for (const char* name : {"random1.bin", "random2.bin", "tourbook.bin", "mainbook.bin"}) {
            // copy_file throws if the target exists, so this cannot follow Load or WriteKeyFiles
            // in the same test.
            std::filesystem::copy_file(std::filesystem::path(BELVANE_SOURCE_DIR) / "data" / name, name);
        }
        LoadBook(FindEngineFile);
    }

    static void Probe(const std::string& fen, uint32_t random = 0) {
        // The probe takes its position from this global buffer; a longer FEN would be cut to fit.
        // The fixed random number makes the choice repeatable.
        std::snprintf(bookPositionText, sizeof bookPositionText, "%s", fen.c_str());
        ProbeBookWithRandom(random);
    }

    static std::string Answer() { return std::string(bookFrom) + bookTo; }

    static std::vector<std::string> Candidates() {
        std::vector<std::string> names;
        for (int index = 0; index < bookCandidateCount; ++index) {
            const BookCandidate& candidate = bookCandidates[index];
            // Turns cells back into text in the order of bookCandidates. The file letters are
            // capitals, so cells 42 and 44 give E2E4.
            names.push_back(std::string{bookFileLetters[candidate.from], bookRankDigits[candidate.from],
                                        bookFileLetters[candidate.to], bookRankDigits[candidate.to]});
        }
        return names;
    }

private:
    std::unique_ptr<ScopedWorkingFolder> folder_;
    std::unique_ptr<ScopedEnvironment> configHome_;
    std::string emptyFolder_;
    const char* previousDataFolder_ = nullptr;
};
