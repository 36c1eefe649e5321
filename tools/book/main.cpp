// belvane-book LINES OUTPUT-FOLDER: builds random1.bin, random2.bin,
// tourbook.bin and mainbook.bin from opening lines in coordinate notation,
// one game a line. The rule for playable moves is in book/builder.h.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "book/board.h"
#include "book/builder.h"

namespace {

constexpr char USAGE[] = "usage: belvane-book LINES OUTPUT-FOLDER\n";

// Returns 0 only when the file cannot be opened. Lines that are skipped are reported and counted
// but do not make the result a failure.
int ReadLines(const char* path, std::vector<OpeningLine>& lines) {
    std::ifstream input(path);
    if (!input) {
        std::fprintf(stderr, "belvane-book: cannot read %s\n", path);
        return 0;
    }
    std::string text;
    // Counts each line of the file, including those that add nothing, so the number in a message
    // is the one an editor shows.
    int number = 0;
    int skipped = 0;
    while (std::getline(input, text)) {
        ++number;
        OpeningLine line;
        std::string error;
        // The result has three cases: above zero the line is kept, below zero it is reported with
        // its error, and zero passes without a message or a count.
        int result = ReadOpeningLine(text, line, error);
        if (result > 0) lines.push_back(line);
        if (result < 0) {
            std::fprintf(stderr, "belvane-book: %s line %d skipped, %s\n", path, number, error.c_str());
            ++skipped;
        }
    }
    std::printf("%zu lines read, %d skipped\n", lines.size(), skipped);
    return 1;
}

int WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    int written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only when the file is closed, so a full disk can show up
    // here after fwrite has reported success.
    if (file != nullptr && std::fclose(file) != 0) written = 0;
    if (!written) std::fprintf(stderr, "belvane-book: cannot write %s\n", path.c_str());
    else std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s", USAGE);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    std::vector<OpeningLine> lines;
    if (!ReadLines(argv[1], lines)) return 1;
    BuiltBooks books = BuildBooks(lines);
    // Has to come before the writes below, which take the contents of random1.bin and random2.bin
    // from bookKeyTables.
    GenerateBookKeyTables();
    std::printf("%d positions, %d playable moves, tournament lines followed by at least %d\n", books.positions,
                books.playableMoves, books.tournamentMinLines);
    std::string folder = std::string(argv[2]) + "/";
    // The chain stops at the first file that fails: if random2.bin cannot be written, random1.bin
    // stays on disk and the two books are not attempted. The folder is not created here, so it
    // must exist.
    int written = WriteFile(folder + "random1.bin", KeyTableBytes(bookKeyTables[0])) &&
                  WriteFile(folder + "random2.bin", KeyTableBytes(bookKeyTables[1])) &&
                  WriteFile(folder + "tourbook.bin", books.tournamentBook) &&
                  WriteFile(folder + "mainbook.bin", books.mainBook);
    return written ? 0 : 1;
}
