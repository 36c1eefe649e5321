// Fuzz target: the opening book on arbitrary book files and position text.
// Input: the position text up to the first line break (at most 85
// characters), one byte for the probe's random number, two bytes giving the
// size of the tournament book (little-endian), the tournament book, and the
// rest as the main book. Both books are written as files into a private
// working folder holding the real key tables, then loaded and probed as the
// engine does at start-up and before a move.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "book/files.h"
#include "driver/files.h"
#include "book/probe.h"
#include "fuzz_support.h"

namespace {

fuzz::WorkingFolder folder;

bool IsSquareName(const char name[3]) {
    return name[0] >= 'A' && name[0] <= 'H' && name[1] >= '1' && name[1] <= '8' && name[2] == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder.path = fuzz::MakeTempFolder("book");
    for (const char* name : KEY_FILE_NAMES) {
        fuzz::CopyFile(std::string(BELVANE_SOURCE_DIR) + "/data/" + name, folder.path + "/" + name);
    }
    fuzz::SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* end = data + size;
    const uint8_t* lineEnd = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    if (lineEnd == nullptr) return 0;
    size_t textLength = size_t(lineEnd - data);
    if (textLength >= FEN_TEXT_SIZE) return 0;
    const uint8_t* rest = lineEnd + 1;
    if (end - rest < 3) return 0;
    uint32_t random = rest[0];
    size_t tournamentSize = size_t(rest[1]) | size_t(rest[2]) << 8;
    rest += 3;
    if (tournamentSize > size_t(end - rest)) tournamentSize = size_t(end - rest);
    folder.Enter();
    fuzz::WriteFile("tourbook.bin", rest, tournamentSize);
    fuzz::WriteFile("mainbook.bin", rest + tournamentSize, size_t(end - rest) - tournamentSize);

    LoadBook(FindEngineFile);
    std::memset(bookPositionText, 0, sizeof bookPositionText);
    std::memcpy(bookPositionText, data, textLength);
    ProbeBookWithRandom(random);
    folder.Leave();

    FUZZ_REQUIRE(bookCandidateCount >= 0 && bookCandidateCount <= BOOK_CANDIDATES_MAX);
    if (bookFrom[0] != 0) {
        FUZZ_REQUIRE(bookCandidateCount > 0);
        FUZZ_REQUIRE(IsSquareName(bookFrom) && IsSquareName(bookTo));
    }
    return 0;
}
