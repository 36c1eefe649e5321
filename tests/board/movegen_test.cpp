/*
 * Checks the move generator on positions loaded from FEN: which moves come out, in what order, and
 * with which flags and ordering score. LegalMoves loads a position, generates for the side to move
 * and turns the list into coordinate text, so that whole lists can be compared; tests that need
 * flags, scores or a chosen side call GenerateMoves themselves. Order is part of what is tested:
 * pieces are visited by rising square index from a8 = 0, so White's pawns on their home rank come
 * before its back rank, and castling comes last. AddMove at full capacity and the text form of a
 * move are tested at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/board/board_setup.h"
#include "tests/case_names.h"

namespace {

std::vector<std::string> Texts(const MoveList& list) {
    std::vector<std::string> texts;
    for (int index = 0; index < list.count; ++index) texts.push_back(MoveText(list.moves[index]));
    return texts;
}

// The side is read from nSideToMove only after LoadPosition has set it from the FEN, so the two
// calls cannot change places. A nonzero capturesOnly leaves out quiet moves and castling but keeps
// promotions.
std::vector<std::string> LegalMoves(const char* fen, int capturesOnly = 0) {
    Position position;
    LoadPosition(fen, position);
    MoveList list;
    GenerateMoves(position, nSideToMove, capturesOnly, list);
    return Texts(list);
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& entry : texts) {
        if (entry == text) return true;
    }
    return false;
}

TEST(GenerateMoves, StartPositionOrder) {
    std::vector<std::string> expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                                         "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                                         "h2h3", "h2h4", "b1c3", "b1a3", "g1h3", "g1f3"};
    EXPECT_EQ(LegalMoves(START_POSITION), expected);
    Position position;
    LoadPosition(START_POSITION, position);
    MoveList list;
    // The side argument decides whose moves are generated, not the FEN, which has White to move.
    // Black's back rank has the lowest indices, so its knights precede the pawns and h7h5 ends the
    // list.
    EXPECT_EQ(GenerateMoves(position, BLACK, 0, list), 20);
    EXPECT_EQ(MoveText(list.moves[0]), "b8a6");  // the black knights come first in index order
    EXPECT_EQ(MoveText(list.moves[1]), "b8c6");
    EXPECT_EQ(MoveText(list.moves[19]), "h7h5");
}

// Piece moves follow the ray order up, right, down, left, then the diagonals.
TEST(GenerateMoves, RayOrderAndCapturesEndingTheRay) {
    // The ray up ends with the capture on d6; the ray right stops at e4, short of White's own pawn
    // on f4, and the ray down at d3, before d2. The diagonals then run up-right, down-right,
    // down-left and up-left, the third stopping before the king on a1.
    std::vector<std::string> expected = {"d4d5", "d4d6", "d4e4", "d4d3", "d4c4", "d4b4", "d4a4",
                                         "d4e5", "d4f6", "d4g7", "d4h8", "d4e3", "d4f2", "d4g1",
                                         "d4c3", "d4b2", "d4c5", "d4b6", "d4a7"};
    std::vector<std::string> moves = LegalMoves("4k3/8/3p4/8/3Q1P2/8/3P4/K3b3 w - - 0 1");
    std::vector<std::string> queen;
    for (const std::string& move : moves) {
        // rfind from position 0 can match only at the start of the text, so this keeps moves from
        // d4 and not moves to it.
        if (move.rfind("d4", 0) == 0) queen.push_back(move);
    }
    EXPECT_EQ(queen, expected);
}

struct ScoreCase {
    const char* fen;
    const char* move;
    // A sum of bits: 0x100 capture, 0x80 check, 0x40 promotion, 0x20 and 0x10 castling king and
    // queen side, 0x08 en passant, with the promoted piece in the low bits. Thus 0x1C1 is a
    // capture, a check and a promotion to a queen, whose code is 1.
    int flags;
    // Captures start from SCORE_CAPTURE and checks add SCORE_CHECK; a promotion that does neither
    // scores 0. The capturer counts as well as the victim: the pawn on d5 adds 1000 when a pawn
    // takes it, 90 for a queen and 60 for a knight.
    int32_t score;
    const char* why;
};

class MoveScores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(MoveScores, FlagsAndOrderingScore) {
    const ScoreCase& c = GetParam();
    Position position;
    LoadPosition(c.fen, position);
    MoveList list;
    GenerateMoves(position, nSideToMove, 0, list);
    const Move* move = FindMove(list, c.move);
    // Ends the test when the move is absent, since the lines below dereference the pointer.
    ASSERT_NE(move, nullptr) << c.move;
    EXPECT_EQ(move->flags, c.flags) << c.move;
    EXPECT_EQ(move->score, c.score) << c.move;
}

// The check cases turn on lines that the move opens or leaves blocked. In the en passant case c5
// and d5 empty at once, which lets the rook on h5 see the king on a5; a test for check that
// removed only the moving pawn would miss it. In the b7b8R case the black rook on c8 stands
// between b8 and the king, so the check bit stays clear.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveScores,
    ::testing::Values(
        ScoreCase{"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 0x100, SCORE_CAPTURE + 90, "queen takes pawn"},
        ScoreCase{"4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", 0x100, SCORE_CAPTURE + 60, "knight takes pawn"},
        ScoreCase{"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0x100, SCORE_CAPTURE + 1000, "pawn takes pawn"},
        ScoreCase{"4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", "d1d5", 0x100, SCORE_CAPTURE + 9498, "rook takes queen"},
        ScoreCase{"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", 0x100, SCORE_CAPTURE + 500, "king takes rook"},
        ScoreCase{"4k3/8/8/8/8/2n5/8/3BK3 w - - 0 1", "d1c2", 0, 0, "quiet move"},
        ScoreCase{"4k3/8/8/8/8/2n5/3B4/4K3 w - - 0 1", "d2c3", 0x100, SCORE_CAPTURE + 290, "bishop takes knight"},
        ScoreCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0x108, SCORE_CAPTURE + 1000, "en passant"},
        ScoreCase{"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7c8Q", 0x1C1, SCORE_CAPTURE + 5000 + SCORE_CHECK,
                  "pawn takes and promotes to a checking queen"},
        ScoreCase{"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7c8N", 0x144, SCORE_CAPTURE + 5000,
                  "pawn takes and promotes to a knight"},
        ScoreCase{"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8R", 0x42, 0, "rook promotion blocked by c8"},
        ScoreCase{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 0x80, SCORE_CHECK, "direct check"},
        ScoreCase{"4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1", "e4c3", 0x80, SCORE_CHECK, "discovered check"},
        ScoreCase{"8/8/8/k1pP3R/8/8/8/4K3 w - c6 0 1", "d5c6", 0x188, SCORE_CAPTURE + 1000 + SCORE_CHECK,
                  "en passant discovers check"},
        // Castling checks with its rook: on the f-file, on the d-file, and along
        // the first rank through the square the king has left.
        ScoreCase{"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 0xA0, SCORE_CHECK, "castling checks on the f file"},
        ScoreCase{"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", 0x90, SCORE_CHECK, "castling checks on the d file"},
        ScoreCase{"8/8/8/8/8/8/8/k3K2R w K - 0 1", "e1g1", 0xA0, SCORE_CHECK,
                  "king side castling checks along the first rank"},
        ScoreCase{"8/8/8/8/8/8/8/R3K2k w Q - 0 1", "e1c1", 0x90, SCORE_CHECK,
                  "queen side castling checks along the first rank"},
        ScoreCase{"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 0x20, 0, "castling without check from f1"}),
    NamedBy<&ScoreCase::why>());

TEST(GenerateMoves, PinnedPieceKeepsToItsLine) {
    // The knight on e2 shields its king from the rook on e7, and no knight move stays on the file,
    // so it may not move at all. A rook in its place may slide along the file, up to capturing the
    // pinning rook.
    std::vector<std::string> moves = LegalMoves("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    for (const std::string& move : moves) EXPECT_NE(move.substr(0, 2), "e2") << move;
    moves = LegalMoves("4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1");
    EXPECT_TRUE(Contains(moves, "e2e7"));
    EXPECT_TRUE(Contains(moves, "e2e3"));
    EXPECT_FALSE(Contains(moves, "e2d2"));
}

TEST(GenerateMoves, CheckEvasions) {
    // Rook check on the e-file: block, take the rook, or step aside (not along the file).
    EXPECT_EQ(LegalMoves("4r1k1/8/8/7B/8/8/8/1Q2K3 w - - 0 1"),
              (std::vector<std::string>{"h5e2", "h5e8", "b1e4", "e1f1", "e1d1", "e1f2", "e1d2"}));
    // Double check by rook and knight: only the king moves.
    std::vector<std::string> moves = LegalMoves("4r1k1/8/8/8/8/3n4/8/1Q2K3 w - - 0 1");
    // Guards the loop below, which would pass on an empty list. The queen could take the knight
    // with b1d3, but the rook on e8 would still give check, so that move must not appear.
    EXPECT_FALSE(moves.empty());
    for (const std::string& move : moves) EXPECT_EQ(move.substr(0, 2), "e1") << move;
}

TEST(GenerateMoves, EnPassantOnlyAgainstTheEnemyPawn) {
    Position position;
    LoadPosition("4k3/8/8/8/3PP3/8/8/4K3 b - e3 0 1", position);
    MoveList list;
    GenerateMoves(position, WHITE, 0, list);  // e4, the en-passant pawn, is White's own
    // White's pawn on d4 stands right beside e4, so without a test of the pawn's colour it would
    // capture its own neighbour.
    for (int index = 0; index < list.count; ++index) EXPECT_FALSE(list.moves[index].flags & MOVE_EN_PASSANT);
    EXPECT_TRUE(Contains(LegalMoves("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"), "d4e3"));
    // Taking en passant would open the rank to the king.
    EXPECT_FALSE(Contains(LegalMoves("8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1"), "e4d3"));
}

// Set up with a piece on the square the pawn passed: taking en passant
// there would overwrite it, so only the ordinary capture of a white piece
// remains.
TEST(GenerateMoves, EnPassantOnlyOntoAnEmptySquare) {
    // Both cases put a knight on b3 between black pawns on a4 and c4. A black one blocks both
    // pawns, giving 0 captures; a white one can be taken by either, giving 2.
    const struct {
        const char* fen;
        int capturesOnB3;
    } cases[] = {{"4k3/8/8/8/pPp5/1n6/8/4K3 b - b3 0 1", 0}, {"4k3/8/8/8/pPp5/1N6/8/4K3 b - b3 0 1", 2}};
    for (const auto& c : cases) {
        Position position;
        LoadPosition(c.fen, position);
        MoveList list;
        GenerateMoves(position, BLACK, 0, list);
        int capturesOnB3 = 0;
        for (int index = 0; index < list.count; ++index) {
            std::string text = MoveText(list.moves[index]);
            EXPECT_FALSE(list.moves[index].flags & MOVE_EN_PASSANT) << c.fen << " " << text;
            capturesOnB3 += text == "a4b3" || text == "c4b3";
        }
        EXPECT_EQ(capturesOnB3, c.capturesOnB3) << c.fen;
    }
}

struct CastlingCase {
    const char* fen;
    bool kingSide;
    bool queenSide;
    const char* why;
};

class Castling : public ::testing::TestWithParam<CastlingCase> {};

// A king cannot step two files, so with the king on e1 these two texts can only mean castling.
TEST_P(Castling, GeneratedWhenAllowed) {
    const CastlingCase& c = GetParam();
    std::vector<std::string> moves = LegalMoves(c.fen);
    EXPECT_EQ(Contains(moves, "e1g1"), c.kingSide) << c.why;
    EXPECT_EQ(Contains(moves, "e1c1"), c.queenSide) << c.why;
}

// Attacks matter on the king's path alone: one on f1 or g1 forbids the king side, while one on h1
// or b1 changes nothing. Occupation is stricter, as the last case shows: a knight on b1 stops the
// queen side although the king never crosses that square.
INSTANTIATE_TEST_SUITE_P(
    Table, Castling,
    ::testing::Values(CastlingCase{"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true, "both free"},
                      CastlingCase{"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false, "no rights"},
                      CastlingCase{"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", false, false, "in check"},
                      CastlingCase{"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true, "f1 attacked"},
                      CastlingCase{"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true, "g1 attacked"},
                      CastlingCase{"4k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true, "only h1 attacked"},
                      CastlingCase{"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true, "only b1 attacked"},
                      CastlingCase{"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false, "pieces between"}),
    NamedBy<&CastlingCase::why>());

// A second king set up beside the one on e8 keeps the rights but is the
// king square: no castling for it, whose path would run off the board.
TEST(GenerateMoves, CastlingOnlyForTheKingOnItsHomeSquare) {
    // From h7, index 0x17, the king side path would start at 0x18, outside the eight files; from
    // a7, index 0x10, the queen side path would start at 0x0F, outside them too.
    for (const char* fen : {"r3k2r/4k3/8/8/8/8/8/4K3 b kq - 0 1", "r3k2r/k7/8/8/8/8/8/4K3 b kq - 0 1",
                            "r3k2r/7k/8/8/8/8/8/4K3 b kq - 0 1"}) {
        Position position;
        LoadPosition(fen, position);
        MoveList list;
        GenerateMoves(position, BLACK, 0, list);
        for (int index = 0; index < list.count; ++index) {
            EXPECT_FALSE(list.moves[index].flags & (MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN))
                << fen << " " << MoveText(list.moves[index]);
        }
    }
}

TEST(GenerateMoves, CastlingComesLastKingSideFirst) {
    std::vector<std::string> moves = LegalMoves("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    // On a shorter list, size() - 2 below would wrap around to a huge index.
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[moves.size() - 2], "e1g1");
    EXPECT_EQ(moves.back(), "e1c1");
    // Black castles the same way, e8g8 and e8c8.
    moves = LegalMoves("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
    EXPECT_EQ(moves[moves.size() - 2], "e8g8");
    EXPECT_EQ(moves.back(), "e8c8");
}

TEST(GenerateMoves, PassingSquareTestedBeforeTheDestination) {
    Position position;
    LoadPosition("4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", position);
    MoveList list;
    GeneratePseudoLegalMoves(position, WHITE, 0, list);
    EXPECT_NE(FindMove(list, "e1g1"), nullptr);  // g1 is left to the legality pass
    // The list still holds the moves of the call before, so GenerateMoves has to start it afresh,
    // or the old e1g1 would be found again.
    GenerateMoves(position, WHITE, 0, list);
    EXPECT_EQ(FindMove(list, "e1g1"), nullptr);
}

TEST(GenerateMoves, PromotionsInOrderAndInCapturesOnlyMode) {
    std::vector<std::string> expected = {"a7a8Q", "a7a8R", "a7a8B", "a7a8N"};
    // a7a8 takes nothing, yet captures-only mode keeps it because it promotes. The pawn on a7 has
    // a lower index than the king on e1, so its four moves also lead the full list below.
    EXPECT_EQ(LegalMoves("8/P3k3/8/8/8/8/8/4K3 w - - 0 1", 1), expected);
    std::vector<std::string> all = LegalMoves("8/P3k3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 4), expected);
}

TEST(GenerateMoves, CapturesOnlyMode) {
    EXPECT_EQ(LegalMoves(KIWIPETE, 1),
              (std::vector<std::string>{"d5e6", "e5f7", "e5g6", "e5d7", "f3f6", "f3h3", "e2a6", "g2h3"}));
    EXPECT_TRUE(LegalMoves("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1).empty());  // no quiet moves, no castling
}

TEST(AddMove, DropsMovesBeyondTheCapacity) {
    MoveList list;
    // AddMove appends at count, so the list must start from zero here, where no generator call has
    // set it.
    list.count = 0;
    // Masking with 0x77 keeps the square on the board for any index. The index goes in as the
    // score, so the check of the last slot shows that the five surplus moves were dropped and did
    // not overwrite it.
    for (int index = 0; index < MAX_MOVES + 5; ++index) AddMove(list, index & 0x77, 0, 0, index);
    EXPECT_EQ(list.count, MAX_MOVES);
    EXPECT_EQ(list.moves[MAX_MOVES - 1].score, MAX_MOVES - 1);
}

TEST(MoveToText, CoordinateTextWithAndWithoutPrefix) {
    // The longest text below, with prefix and promotion letter, has 10 characters, so with the
    // terminator MOVE_TEXT_SIZE must be at least 11.
    char buffer[MOVE_TEXT_SIZE];
    Move move{};
    move.from = 20;  // e7
    move.to = 4;     // e8
    // The promoted piece shares the flags with the move bits, and the last letter of the text
    // comes from it. A capture bit beside it leaves the text unchanged.
    move.flags = MOVE_PROMOTION | KNIGHT;
    EXPECT_STREQ(MoveToText(move, buffer, 0), "e7e8N");
    EXPECT_STREQ(MoveToText(move, buffer, 1), "move e7e8N");
    move.flags = MOVE_PROMOTION | MOVE_CAPTURE | QUEEN;
    EXPECT_STREQ(MoveToText(move, buffer, 0), "e7e8Q");
    move = Move{};
    // Castling is stored and written as the king's own two-file move; the rook does not appear.
    move.from = SQUARE_E1;
    move.to = SQUARE_E1 + 2;
    move.flags = MOVE_CASTLE_KING;
    EXPECT_STREQ(MoveToText(move, buffer, 0), "e1g1");
    move.from = SQUARE_E8;
    move.to = SQUARE_E8 - 2;
    move.flags = MOVE_CASTLE_QUEEN;
    EXPECT_STREQ(MoveToText(move, buffer, 1), "move e8c8");
}

}  // namespace
