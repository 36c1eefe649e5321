// Fuzz target: FEN input and everything the engine does with a position it
// accepted, read as standard chess and as Chess960. Input: any text of at
// most 300 bytes. An accepted position is
// written back, keyed, and every move of both colours (all moves, then
// captures only) is made and unmade with its key checked against the key
// from scratch; then the static evaluation runs on it as the search would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "fuzz_support.h"
#include "tests/board/counters.h"

namespace {

constexpr size_t MAX_TEXT = 300;

// The FEN text in a buffer of exactly the documented size.
void CheckWrittenFen(const Position& position) {
    std::unique_ptr<char[]> text(new char[FEN_TEXT_SIZE]);
    FUZZ_REQUIRE(WriteFen(position, text.get()) == text.get());
    FUZZ_REQUIRE(std::strlen(text.get()) < size_t(FEN_TEXT_SIZE));
}

int KingCount(const Position& position, int colour) {
    int count = 0;
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        count += position.cell[square] == (colour | KING);
    }
    return count;
}

// Unmaking restores the whole record. A king's move leaves its square in
// the king-square cell, which means nothing for a side with two kings.
bool SameRecord(const Position& first, const Position& second) {
    Position a = first;
    Position b = second;
    for (int colour : {WHITE, BLACK}) {
        if (KingCount(a, colour) == 1) continue;
        a.kingSquare(colour) = 0;
        b.kingSquare(colour) = 0;
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void MakeAndUnmakeEach(Position& position, int colour, MoveList& list, int count) {
    FUZZ_REQUIRE(count >= 0 && count <= MAX_MOVES && count <= list.count);
    const Position before = position;
    const Counters counters = CurrentCounters();
    for (int index = 0; index < count; ++index) {
        Move move = list.moves[index];
        char text[MOVE_TEXT_SIZE];
        MoveToText(move, text, 1);
        FUZZ_REQUIRE(std::strlen(text) < size_t(MOVE_TEXT_SIZE));
        if (move.from == move.to) continue;
        MakeMove(move, position);
        FUZZ_REQUIRE(position.hashKey() == ComputeKey(position, OtherColour(colour)));
        UnmakeMove(move, position);
        FUZZ_REQUIRE(SameRecord(position, before));
        FUZZ_REQUIRE(CurrentCounters() == counters);
    }
}

// With colour to move, as "setboard" would leave the game position.
void ExerciseMoves(Position& position, int colour) {
    position.setHashKey(ComputeKey(position, colour));
    position.inCheck() = uint8_t(IsInCheck(position, colour));
    for (int capturesOnly = 0; capturesOnly <= 1; ++capturesOnly) {
        MoveList list;
        list.count = 0;
        int count = GenerateMoves(position, colour, capturesOnly, list);
        MakeAndUnmakeEach(position, colour, list, count);
    }
}

// The text read as standard chess reads it, or as Chess960 does.
void ExercisePosition(const std::string& text, int chess960Variant) {
    chess960 = chess960Variant;
    Position position;
    int32_t fullMove = 0;
    const int result = ParseFen(text.c_str(), position, &fullMove);
    chess960 = 0;
    if (result != 0) return;
    CheckWrittenFen(position);

    int side = nSideToMove;
    ExerciseMoves(position, OtherColour(side));
    ExerciseMoves(position, side);

    searchPosition = position;
    searchSide = side;
    int32_t score = Evaluate(-32768, 32768);
    FUZZ_REQUIRE(score >= -32768 && score <= 32768);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MAX_TEXT) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    ExercisePosition(text, 0);
    ExercisePosition(text, 1);
    return 0;
}
