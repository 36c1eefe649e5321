#include "board/movegen.h"

#include <bit>
#include <cstring>

#include "board/bitboards.h"
#include "board/castling.h"
#include "board/legality.h"

static_assert(std::endian::native == std::endian::little, "the board scan reads a rank as one little-endian word");

namespace {

// Ordering score of a capture by moverType of a piece of capturedType. A
// victim later in the type order than the mover (usually cheaper) counts
// once, less ten times the mover's type; otherwise ten times, less the
// mover's type. Pawn captures always count ten times the victim's value.
constexpr int32_t CaptureScore(int moverType, int capturedType) {
    int32_t value = pieceValue[capturedType];
    if (moverType == PAWN) return SCORE_CAPTURE + 10 * value;
    if (capturedType > moverType) return SCORE_CAPTURE + value - 10 * moverType;
    return SCORE_CAPTURE + 10 * value - moverType;
}

struct CaptureScoreTable {
    int32_t score[6][8];  // [mover type][captured type]; types 6 and 7 never occur
};

constexpr CaptureScoreTable BuildCaptureScores() {
    CaptureScoreTable table{};
    for (int mover = KING; mover <= PAWN; ++mover) {
        for (int captured = KING; captured <= PAWN; ++captured) {
            table.score[mover][captured] = CaptureScore(mover, captured);
        }
    }
    return table;
}

constexpr CaptureScoreTable captureScores = BuildCaptureScores();

// Appends moves to a list, for one colour and mode fixed at compile time,
// so the per-square tests of colour and mode cost nothing.
template <int COLOUR, bool CAPTURES_ONLY>
struct Generator {
    static constexpr int FORWARD = COLOUR == WHITE ? -16 : 16;
    static constexpr int START_ROW = COLOUR == WHITE ? 6 : 1;
    static constexpr int PROMOTION_ROW = COLOUR == WHITE ? 0 : 7;

    const uint8_t* cell;
    int epSquare;
    Move* moves;
    int count;  // kept here, not in the list, while generating
    // Captures-only mode: every piece, and the enemy's.
    SquareSet occupied;
    SquareSet enemy;

    static bool IsEnemy(int piece) { return piece != 0 && ColourOf(piece) != COLOUR; }

    // As AddMove: a move beyond the list's capacity is dropped.
    void Add(int from, int to, int flags, int32_t score) {
        if (count >= MAX_MOVES) return;
        SetGeneratedFields(moves[count++], from, to, flags, score);
    }

    void AddCapture(int from, int to, int moverType) {
        Add(from, to, MOVE_CAPTURE, captureScores.score[moverType][TypeOf(cell[to])]);
    }

    // King, queen, rook and bishop: along rays firstRay..lastRay, one step
    // only for the king.
    template <int TYPE, int FIRST_RAY, int LAST_RAY>
    void Rays(int from) {
        if constexpr (CAPTURES_ONLY) {
            if (TYPE != KING) return SliderCaptures<TYPE, FIRST_RAY, LAST_RAY>(from);
            if ((kingTargets[Index64(from)] & enemy) == 0) return;
        }
        for (int ray = FIRST_RAY; ray <= LAST_RAY; ++ray) {
            const int step = kingDirections[ray];
            for (int to = from + step; OnBoard(to); to += step) {
                const int piece = cell[to];
                if (piece != 0) {
                    if (ColourOf(piece) != COLOUR) AddCapture(from, to, TYPE);
                    break;
                }
                if (!CAPTURES_ONLY) Add(from, to, 0, 0);
                if (TYPE == KING) break;
            }
        }
    }

    // Only the first piece of each ray can be taken: found from the sets
    // without walking the empty squares before it.
    template <int TYPE, int FIRST_RAY, int LAST_RAY>
    void SliderCaptures(int from) {
        const int index = Index64(from);
        for (int ray = FIRST_RAY; ray <= LAST_RAY; ++ray) {
            const SquareSet pieces = raySets[ray][index] & occupied;
            if (pieces == 0) continue;
            const int first = NearestOnRay(pieces, ray);
            if (ColourOf(cell[first]) != COLOUR) AddCapture(from, first, TYPE);
        }
    }

    void Knight(int from) {
        if (CAPTURES_ONLY && (knightTargets[Index64(from)] & enemy) == 0) return;
        for (int index = 1; index <= 8; ++index) {
            const int to = from + knightSteps[index];
            if (!OnBoard(to)) continue;
            const int piece = cell[to];
            if (piece == 0) {
                if (!CAPTURES_ONLY) Add(from, to, 0, 0);
            } else if (ColourOf(piece) != COLOUR) {
                AddCapture(from, to, KNIGHT);
            }
        }
    }

    // The four promotions, queen first.
    void AddPromotions(int from, int to, int captureFlag, int32_t score) {
        for (int type = QUEEN; type <= KNIGHT; ++type) Add(from, to, MOVE_PROMOTION | type | captureFlag, score);
    }

    void PawnAdvance(int from, int to) {
        if (RowOf(to) == PROMOTION_ROW) {
            AddPromotions(from, to, 0, 0);
        } else if (!CAPTURES_ONLY) {
            Add(from, to, 0, 0);
        }
    }

    void PawnCapture(int from, int to) {
        const int32_t score = captureScores.score[PAWN][TypeOf(cell[to])];
        if (RowOf(to) == PROMOTION_ROW) {
            AddPromotions(from, to, MOVE_CAPTURE, score);
        } else {
            Add(from, to, MOVE_CAPTURE, score);
        }
    }

    void Pawn(int from) {
        // Only a promotion makes an advance a move of the captures-only mode.
        if (!CAPTURES_ONLY || RowOf(from) == PROMOTION_ROW - FORWARD / 16) {
            int ahead = from + FORWARD;
            if (OnBoard(ahead) && cell[ahead] == 0) {
                PawnAdvance(from, ahead);
                ahead += FORWARD;
                if (RowOf(from) == START_ROW && cell[ahead] == 0) PawnAdvance(from, ahead);
            }
        }

        // Captures towards the a-file first, then towards the h-file.
        if (OnBoard(from + FORWARD - 1) && IsEnemy(cell[from + FORWARD - 1])) PawnCapture(from, from + FORWARD - 1);
        if (OnBoard(from + FORWARD + 1) && IsEnemy(cell[from + FORWARD + 1])) PawnCapture(from, from + FORWARD + 1);

        // The pawn passed the square behind it, so that square is empty in any
        // game; a set-up position may say otherwise, and taking there would
        // overwrite the piece standing on it.
        if (epSquare == NO_SQUARE || !IsEnemy(cell[epSquare]) || cell[epSquare + FORWARD] != 0) return;
        if (epSquare == from + 1 || epSquare == from - 1) {
            Add(from, epSquare + FORWARD, MOVE_CAPTURE | MOVE_EN_PASSANT, SCORE_EN_PASSANT);
        }
    }

    void Piece(int from) {
        switch (TypeOf(cell[from])) {
            case KING: Rays<KING, 1, 8>(from); break;
            case QUEEN: Rays<QUEEN, 1, 8>(from); break;
            case ROOK: Rays<ROOK, 1, 4>(from); break;
            case BISHOP: Rays<BISHOP, 5, 8>(from); break;
            case KNIGHT: Knight(from); break;
            case PAWN: Pawn(from); break;
            default: break;
        }
    }

    // Each rank is read as one word; the colour bit of every byte picks out
    // the own pieces, lowest byte (file a) first, keeping the scan order.
    // Inlined into GenerateFor, so that the generator's fields (the move
    // count above all) stay in registers instead of memory.
    [[gnu::always_inline]] void Pieces() {
        constexpr uint64_t colourBits = 0x0101010101010101ULL * static_cast<uint64_t>(COLOUR);
        for (int row = 0; row < 8; ++row) {
            uint64_t rank;
            std::memcpy(&rank, cell + 16 * row, sizeof rank);
            for (uint64_t own = rank & colourBits; own != 0; own &= own - 1) {
                Piece(16 * row + (std::countr_zero(own) >> 3));
            }
        }
    }
};

template <int COLOUR, bool CAPTURES_ONLY>
void GenerateFor(const Position& position, MoveList& list) {
    Generator<COLOUR, CAPTURES_ONLY> generator{position.cell, position.epPawnSquare(), list.moves, 0, 0, 0};
    if (CAPTURES_ONLY) {
        const PackedBoard packed = PackBoard(position.cell);
        generator.occupied = ~SquaresMatching(packed, 0xFF, 0);
        generator.enemy = generator.occupied & ~SquaresMatching(packed, COLOUR, COLOUR);
    }
    generator.Pieces();
    list.count = static_cast<uint16_t>(generator.count);
}

char* WriteSquare(char* out, int square) {
    *out++ = static_cast<char>('a' + FileOf(square));
    *out++ = static_cast<char>('8' - RowOf(square));
    return out;
}

}  // namespace

void GeneratePseudoLegalMoves(const Position& position, int colour, int capturesOnly, MoveList& list) {
    list.count = 0;
    if (colour == WHITE) {
        capturesOnly ? GenerateFor<WHITE, true>(position, list) : GenerateFor<WHITE, false>(position, list);
    } else {
        capturesOnly ? GenerateFor<BLACK, true>(position, list) : GenerateFor<BLACK, false>(position, list);
    }
    if (!capturesOnly) GenerateCastling(position, colour, list);
}

int GenerateMoves(Position& position, int colour, int capturesOnly, MoveList& list) {
    GeneratePseudoLegalMoves(position, colour, capturesOnly, list);
    return KeepLegalMoves(position, list, colour);
}

char* MoveToText(const Move& move, char* buffer, int prefix) {
    char* out = buffer;
    if (prefix) {
        std::memcpy(out, "move ", 5);
        out += 5;
    }
    out = WriteSquare(out, move.from);
    out = WriteSquare(out, move.to);
    int promotionType = move.flags & MOVE_PROMOTION_TYPE;
    if ((move.flags & MOVE_PROMOTION) && promotionType >= QUEEN && promotionType <= KNIGHT) {
        *out++ = PIECE_LETTERS[promotionType];
    }
    *out = '\0';
    return buffer;
}
