// Damaged or oversized book files and position texts: no move, or a move
// from the sound part, and never an access past a buffer.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/book/book_fixture.h"

namespace {

const std::vector<uint8_t> E4_E5 = {0x0C, 0x5C, 0xF4, 0x64};

using BookLimits = BookFolder;

TEST_F(BookLimits, MissingOrShortKeyFilesMeanNoProbeAtAll) {
    struct Case {
        const char* name;
        const char* file;
        size_t size;  // bytes kept; 0 removes the file
    } cases[] = {{"no random1.bin", "random1.bin", 0},
                 {"no random2.bin", "random2.bin", 0},
                 {"short random2.bin", "random2.bin", 4479}};
    for (const Case& c : cases) {
        WriteKeyFiles();
        std::vector<uint8_t> bytes = KeyTableBytes(bookKeyTables[0]);
        bytes.resize(c.size);
        if (c.size == 0) std::remove(c.file);
        else WriteFile(c.file, bytes);
        WriteFile("tourbook.bin", E4_E5);
        WriteFile("mainbook.bin", E4_E5);
        LoadBook(FindEngineFile);
        EXPECT_EQ(bookStatus, BOOK_STATUS_NO_KEY_FILE) << c.name;
        EXPECT_EQ(tournamentBook[0], BOOK_END_BYTE) << c.name;
        EXPECT_EQ(bookKeyTables[0][BOOK_WHITE_KING * BOOK_CELLS + 41], 0u) << c.name;
        Probe(START_FEN);
        EXPECT_EQ(Answer(), "") << c.name;
        EXPECT_EQ(bookCandidateCount, 0) << c.name;
        EXPECT_EQ(bookStatus, BOOK_STATUS_NO_KEY_FILE) << c.name;
    }
}

TEST_F(BookLimits, MissingMainBookMeansNoMoveEvenFromTheTournamentBook) {
    Load(&E4_E5, nullptr);
    Probe(START_FEN);
    EXPECT_EQ(Answer(), "");
    EXPECT_EQ(bookStatus, BOOK_STATUS_NO_MAIN_BOOK);
}

TEST_F(BookLimits, UnreadablePositionTextsGiveNoMove) {
    Load(nullptr, &E4_E5);
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {{"", "empty"},
                 {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "no side to move"},
                 {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "bad side"},
                 {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR  w", "two spaces"},
                 {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP w", "digit 9"},
                 {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", "65 squares"},
                 {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN7 w", "a run past the last square"},
                 {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w", "63 squares"},
                 {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "unknown letter"},
                 {"rnbqkbnr/pppp?ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "a filler of the letter table"}};
    for (const auto& c : cases) {
        Probe(c.text);
        EXPECT_EQ(Answer(), "") << c.reason;
        EXPECT_EQ(bookStatus, BOOK_STATUS_BAD_POSITION) << c.reason;
    }
    Probe(START_FEN);
    EXPECT_EQ(Answer(), "E2E4");
    EXPECT_EQ(bookStatus, BOOK_STATUS_OK);
}

// A line of the given length shuffling the knights, then a second first
// move. With a fork, its last move has a sibling: two leaves, the last
// after the line's full length.
std::vector<uint8_t> LongLineBook(int length, bool fork = false) {
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::vector<Record> records;
    for (int ply = 0; ply < length; ++ply) {
        uint8_t flags = ply == 0 ? 0 : LAST;
        if (ply == length - 1) flags = fork ? LEAF : LEAF | LAST;
        records.push_back({shuffle[ply % 4], flags, PLAY});
    }
    if (fork) records.push_back({length % 2 == 1 ? "b1c3" : "b8c6", LEAF | LAST, PLAY});
    records.push_back({"d2d4", LEAF | LAST, PLAY});
    return RecordBytes(records);
}

// The probe replays the first two hundred moves of a line; a longer line is
// skipped to its leaf (or leaves), and the walk goes on after it.
TEST_F(BookLimits, LinesLongerThanTwoHundredMovesAreSkippedToTheirLeaf) {
    const std::vector<uint8_t> empty;
    for (bool inMemory : {false, true}) {
        for (const std::vector<uint8_t>& book :
             {LongLineBook(BOOK_LINE_MAX), LongLineBook(BOOK_LINE_MAX + 1), LongLineBook(BOOK_LINE_MAX + 7, true)}) {
            Load(inMemory ? &book : nullptr, inMemory ? &empty : &book);
            Probe(START_FEN);
            EXPECT_EQ(Candidates(), (std::vector<std::string>{"G1F3", "D2D4"})) << book.size() / 2 << " records";
            // After 1. Nf3 the line is still replayed.
            Probe("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 0 1");
            EXPECT_EQ(Candidates(), (std::vector<std::string>{"G8F6"})) << book.size() / 2 << " records";
        }
    }
}

TEST_F(BookLimits, AtMostOneHundredCandidatesAreKept) {
    std::vector<Record> records;
    std::vector<std::string> moves;
    for (int from = 0; from < 11; ++from) {
        for (int to = 16; to < 28; ++to) {
            moves.push_back(std::string{static_cast<char>('a' + from % 8), static_cast<char>('1' + from / 8),
                                        static_cast<char>('a' + to % 8), static_cast<char>('1' + to / 8)});
        }
    }
    ASSERT_GT(moves.size(), static_cast<size_t>(BOOK_CANDIDATES_MAX));
    for (const std::string& move : moves) records.push_back({move.c_str(), LEAF, PLAY});
    records.back().fromFlags |= LAST;
    std::vector<uint8_t> book = RecordBytes(records);
    Load(nullptr, &book);
    Probe(START_FEN, 63);
    ASSERT_EQ(bookCandidateCount, BOOK_CANDIDATES_MAX);
    std::vector<std::string> upper;
    for (int index = 0; index < BOOK_CANDIDATES_MAX; ++index) {
        std::string move = moves[index];
        for (char& c : move) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        upper.push_back(move);
    }
    EXPECT_EQ(Candidates(), upper);
    EXPECT_EQ(Answer(), upper[3]);  // r 63 ends on the fourth
}

// The tournament book: e2e4, then a2a3 repeated up to the given size (all
// leaves of the first level), and one odd byte when asked.
std::vector<uint8_t> TournamentBookOfSize(size_t size) {
    std::vector<uint8_t> bytes = RecordBytes({{"e2e4", LEAF, PLAY}});
    while (bytes.size() + 2 <= size) {
        std::vector<uint8_t> record = RecordBytes({{"a2a3", LEAF, PLAY}});
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    if (bytes.size() < size) bytes.push_back(0x0C);
    return bytes;
}

TEST_F(BookLimits, TournamentBookKeepsTheWholeRecordsThatFit) {
    const std::vector<uint8_t> empty;
    struct Case {
        size_t fileSize;
        int loaded;
    } cases[] = {{5, 4}, {TOURNAMENT_MAX_BYTES, TOURNAMENT_MAX_BYTES}, {TOURNAMENT_MAX_BYTES + 1, TOURNAMENT_MAX_BYTES},
                 {TOURNAMENT_MAX_BYTES + 3, TOURNAMENT_MAX_BYTES}, {250000, TOURNAMENT_MAX_BYTES}};
    for (const Case& c : cases) {
        std::vector<uint8_t> book = TournamentBookOfSize(c.fileSize);
        Load(&book, &empty);
        EXPECT_EQ(tournamentBookBytes, c.loaded) << c.fileSize;
        EXPECT_EQ(tournamentBook[c.loaded], BOOK_END_BYTE) << c.fileSize;
        EXPECT_EQ(tournamentBook[c.loaded + 1], BOOK_END_BYTE) << c.fileSize;
        Probe(START_FEN);
        EXPECT_EQ(Candidates(), (std::vector<std::string>{"E2E4", "A2A3"})) << c.fileSize;
    }
}

TEST_F(BookLimits, MainBookEndingInsideARecordEndsBeforeIt) {
    std::vector<uint8_t> book = E4_E5;
    book.push_back(0x0B);  // a half record
    Load(nullptr, &book);
    Probe(START_FEN);
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"E2E4"}));
    std::vector<uint8_t> cut = {0x0C, 0x5C, 0xF4};  // the leaf is cut: the line is never complete
    Load(nullptr, &cut);
    Probe(START_FEN);
    EXPECT_EQ(Answer(), "");
}

}  // namespace
