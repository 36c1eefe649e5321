/*
 * Probes small hand-made trees and checks which moves come out and how the random number picks
 * among them. A test loads a tournament book, a main book or both, calls Probe with a position
 * text, and then reads the answer or the candidate list that the probe left in global state. The
 * last two tests call ChooseBookCandidate alone, without any book.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/book/book_fixture.h"

namespace {

using Names = std::vector<std::string>;

// 1. e4 e5 as the smallest tree: 0x0C 0x5C 0xF4 0x64.
const std::vector<uint8_t> E4_E5 = {0x0C, 0x5C, 0xF4, 0x64};

constexpr char AFTER_D4_NF6_C4_FEN[] = "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2";

// 1. d4 Nf6 2. c4 e6 / 1. c4 Nf6 2. d4 g6 / 1. c4 Nf6 2. d4 e6: the three
// lines meet after the third move, where e6 turns up twice.
std::vector<uint8_t> TranspositionBook(uint8_t g6Playable) {
    // The tree is written depth first. LEAF ends a line and LAST ends a list of siblings, so after
    // the e7e6 of the first line the walk returns to the first level, where d2d4 without LAST
    // still has c2c4 to follow.
    return RecordBytes({{"d2d4", 0, PLAY},
                        {"g8f6", LAST, PLAY},
                        {"c2c4", LAST, PLAY},
                        {"e7e6", LEAF | LAST, PLAY},
                        {"c2c4", LAST, PLAY},
                        {"g8f6", LAST, PLAY},
                        {"d2d4", LAST, PLAY},
                        {"g7g6", LEAF, g6Playable},
                        {"e7e6", LEAF | LAST, PLAY}});
}

using BookProbeTest = BookFolder;

TEST_F(BookProbeTest, SmallestTreeAnswersBothSidesFromEitherBook) {
    const std::vector<uint8_t> empty;
    // An empty main book is enough for the tournament book to answer; a null pointer leaves the
    // file out.
    struct Case {
        const char* name;
        const std::vector<uint8_t>* tournament;
        const std::vector<uint8_t>* main;
    } cases[] = {{"main book alone", nullptr, &E4_E5},
                 {"empty tournament book", &empty, &E4_E5},
                 {"tournament book", &E4_E5, &empty}};
    for (const Case& c : cases) {
        Load(c.tournament, c.main);
        for (uint32_t random : {0u, 9u, 63u, 0xFFFFFFFFu}) {
            Probe(START_FEN, random);
            EXPECT_STREQ(bookFrom, "E2") << c.name;
            EXPECT_STREQ(bookTo, "E4") << c.name;
            Probe(AFTER_E4_FEN, random);
            EXPECT_EQ(Answer(), "E7E5") << c.name;
        }
        EXPECT_EQ(bookStatus, BOOK_STATUS_OK);
    }
}

// In turn: the position after 1. e4 with the wrong side to move, the end of the line after 1...
// e5, and a first move the tree lacks.
TEST_F(BookProbeTest, PositionsOffTheTreeOrWithTheOtherSideToMoveHaveNoMove) {
    Load(nullptr, &E4_E5);
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1",
                            "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
                            "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1"}) {
        Probe(fen);
        EXPECT_EQ(Answer(), "") << fen;
        EXPECT_EQ(bookCandidateCount, 0) << fen;
    }
}

TEST_F(BookProbeTest, TranspositionsMeetAndDuplicatesKeepTheirFirstPlace) {
    std::vector<uint8_t> book = TranspositionBook(PLAY);
    Load(nullptr, &book);
    Probe(AFTER_D4_NF6_C4_FEN);
    // The walk meets e7e6 in the first line, then g7g6, then e7e6 again; the repeat adds no entry.
    // The en passant square, c3 here and d3 below, does not split the position.
    EXPECT_EQ(Candidates(), (Names{"E7E6", "G7G6"}));
    Probe("rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq d3 0 2");  // reached by 1. c4 Nf6 2. d4
    EXPECT_EQ(Candidates(), (Names{"E7E6", "G7G6"}));
    Probe(START_FEN);
    EXPECT_EQ(Candidates(), (Names{"D2D4", "C2C4"}));
}

TEST_F(BookProbeTest, MovesBelowThePlayableMarkAreNeverChosen) {
    std::vector<uint8_t> book = TranspositionBook(0);
    Load(nullptr, &book);
    // If g7g6 were in the list, r 9 would already draw it.
    for (uint32_t random = 0; random < 64; ++random) {
        Probe(AFTER_D4_NF6_C4_FEN, random);
        ASSERT_EQ(Answer(), "E7E6") << random;
    }
    EXPECT_EQ(Candidates(), (Names{"E7E6"}));
}

TEST_F(BookProbeTest, TwoCandidatesShareTheDrawEightToFour) {
    std::vector<uint8_t> book = TranspositionBook(PLAY);
    Load(nullptr, &book);
    // Of the 64 draws, 44 go to the first move and 20 to the second, as a round of twelve starts
    // again at r 1, 13, 25 and so on.
    for (int r = 0; r < 64; ++r) {
        // r 0-8 the first, 9-12 the second, 13-20 the first again, ...
        const char* expected = (r == 0 || (r - 1) % 12 < 8) ? "E7E6" : "G7G6";
        Probe(AFTER_D4_NF6_C4_FEN, static_cast<uint32_t>(r + 64 * 1000));  // only the low six bits count
        EXPECT_EQ(Answer(), expected) << r;
    }
}

struct ChoiceCase {
    int count;
    int r;
    int expected;
};

// With three candidates a round is 8 + 4 + 2 = 14 steps: r 13 and 14 draw the third, 15 the first
// again. With 14 candidates ten ones follow the 2, so r 24 draws index 12 and r 25 starts over.
TEST(BookChoice, WeightsEightFourTwoThenOnesGoRoundTheList) {
    const ChoiceCase cases[] = {{1, 0, 0},   {1, 63, 0},  {2, 0, 0},   {2, 8, 0},   {2, 9, 1},   {2, 12, 1},
                                {2, 13, 0},  {2, 20, 0},  {2, 21, 1},  {2, 63, 0},  {3, 12, 1},  {3, 13, 2},
                                {3, 14, 2},  {3, 15, 0},  {3, 27, 2},  {14, 15, 3}, {14, 24, 12}, {14, 25, 0},
                                {14, 39, 3}, {14, 40, 4}, {100, 63, 3}};
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(ChooseBookCandidate(c.r, c.count), c.expected) << c.count << " candidates, r " << c.r;
    }
}

TEST(BookChoice, CandidatesAfterTheThirteenthAreNeverDrawn) {
    for (int count = 1; count <= BOOK_CANDIDATES_MAX; ++count) {
        for (int r = 0; r < 64; ++r) {
            int chosen = ChooseBookCandidate(r, count);
            ASSERT_GE(chosen, 0);
            ASSERT_LT(chosen, std::min(count, 13)) << count << " candidates, r " << r;
        }
    }
}

}  // namespace
