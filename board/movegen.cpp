#include "board/movegen.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "board/attacks.h"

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
        for (int captured = KING; captured <= PAWN; ++captured) table.score[mover][captured] = CaptureScore(mover, captured);
    }
    return table;
}

constexpr CaptureScoreTable captureScores = BuildCaptureScores();

struct Generator {
    const Position& position;
    int colour;
    int capturesOnly;
    MoveList& list;
};

bool IsEnemy(const Generator& generator, int piece) { return piece != 0 && ColourOf(piece) != generator.colour; }

void AddCapture(Generator& generator, int from, int to, int moverType) {
    AddMove(generator.list, from, to, MOVE_CAPTURE,
            captureScores.score[moverType][TypeOf(generator.position.cell[to])]);
}

// King, queen, rook and bishop: along rays firstRay..lastRay, one step only
// for the king.
void GenerateRays(Generator& generator, int from, int type, int firstRay, int lastRay) {
    const uint8_t* cell = generator.position.cell;
    for (int ray = firstRay; ray <= lastRay; ++ray) {
        int step = kingDirections[ray];
        for (int to = from + step; OnBoard(to); to += step) {
            int piece = cell[to];
            if (piece != 0) {
                if (ColourOf(piece) != generator.colour) AddCapture(generator, from, to, type);
                break;
            }
            if (!generator.capturesOnly) AddMove(generator.list, from, to, 0, 0);
            if (type == KING) break;
        }
    }
}

void GenerateKnight(Generator& generator, int from) {
    const uint8_t* cell = generator.position.cell;
    for (int index = 1; index <= 8; ++index) {
        int to = from + knightSteps[index];
        if (!OnBoard(to)) continue;
        int piece = cell[to];
        if (piece == 0) {
            if (!generator.capturesOnly) AddMove(generator.list, from, to, 0, 0);
        } else if (ColourOf(piece) != generator.colour) {
            AddCapture(generator, from, to, KNIGHT);
        }
    }
}

bool IsPromotionSquare(int colour, int square) { return RowOf(square) == (colour == WHITE ? 0 : 7); }

// The four promotions, queen first.
void AddPromotions(Generator& generator, int from, int to, int captureFlag, int32_t score) {
    for (int type = QUEEN; type <= KNIGHT; ++type) {
        AddMove(generator.list, from, to, MOVE_PROMOTION | type | captureFlag, score);
    }
}

void AddPawnAdvance(Generator& generator, int from, int to) {
    if (IsPromotionSquare(generator.colour, to)) {
        AddPromotions(generator, from, to, 0, 0);
    } else if (!generator.capturesOnly) {
        AddMove(generator.list, from, to, 0, 0);
    }
}

void AddPawnCapture(Generator& generator, int from, int to) {
    int32_t score = captureScores.score[PAWN][TypeOf(generator.position.cell[to])];
    if (IsPromotionSquare(generator.colour, to)) {
        AddPromotions(generator, from, to, MOVE_CAPTURE, score);
    } else {
        AddMove(generator.list, from, to, MOVE_CAPTURE, score);
    }
}

void GeneratePawn(Generator& generator, int from) {
    const uint8_t* cell = generator.position.cell;
    int forward = generator.colour == WHITE ? -16 : 16;
    int startRow = generator.colour == WHITE ? 6 : 1;

    int ahead = from + forward;
    if (OnBoard(ahead) && cell[ahead] == 0) {
        AddPawnAdvance(generator, from, ahead);
        ahead += forward;
        if (RowOf(from) == startRow && cell[ahead] == 0) AddPawnAdvance(generator, from, ahead);
    }

    // Captures towards the a-file first, then towards the h-file.
    for (int to : {from + forward - 1, from + forward + 1}) {
        if (OnBoard(to) && IsEnemy(generator, cell[to])) AddPawnCapture(generator, from, to);
    }

    int epSquare = generator.position.epPawnSquare();
    if (epSquare == NO_SQUARE || !IsEnemy(generator, cell[epSquare])) return;
    if (epSquare == from + 1 || epSquare == from - 1) {
        AddMove(generator.list, from, epSquare + forward, MOVE_CAPTURE | MOVE_EN_PASSANT, SCORE_EN_PASSANT);
    }
}

void GeneratePiece(Generator& generator, int from) {
    switch (TypeOf(generator.position.cell[from])) {
        case KING: GenerateRays(generator, from, KING, 1, 8); break;
        case QUEEN: GenerateRays(generator, from, QUEEN, 1, 8); break;
        case ROOK: GenerateRays(generator, from, ROOK, 1, 4); break;
        case BISHOP: GenerateRays(generator, from, BISHOP, 5, 8); break;
        case KNIGHT: GenerateKnight(generator, from); break;
        case PAWN: GeneratePawn(generator, from); break;
        default: break;
    }
}

// Castling needs the rights, empty squares to the rook, no check and a safe
// square for the king to pass; the destination is left to the legality pass.
void GenerateCastling(Generator& generator) {
    const Position& position = generator.position;
    if (position.inCheck() != 0) return;
    int king = position.kingSquare(generator.colour);
    int enemy = OtherColour(generator.colour);
    int kingSide = generator.colour == WHITE ? CASTLE_WHITE_KING : CASTLE_BLACK_KING;
    int queenSide = generator.colour == WHITE ? CASTLE_WHITE_QUEEN : CASTLE_BLACK_QUEEN;
    const uint8_t* cell = position.cell;
    if ((position.castleRights() & kingSide) && cell[king + 1] == 0 && cell[king + 2] == 0 &&
        !IsSquareAttacked(position, king + 1, enemy)) {
        AddMove(generator.list, king, king + 2, MOVE_CASTLE_KING, 0);
    }
    if ((position.castleRights() & queenSide) && cell[king - 1] == 0 && cell[king - 2] == 0 && cell[king - 3] == 0 &&
        !IsSquareAttacked(position, king - 1, enemy)) {
        AddMove(generator.list, king, king - 2, MOVE_CASTLE_QUEEN, 0);
    }
}

char* WriteSquare(char* out, int square) {
    *out++ = static_cast<char>('a' + FileOf(square));
    *out++ = static_cast<char>('8' - RowOf(square));
    return out;
}

}  // namespace

void GeneratePseudoLegalMoves(const Position& position, int colour, int capturesOnly, MoveList& list) {
    list.count = 0;
    Generator generator{position, colour, capturesOnly, list};
    // Each rank is read as one word; the colour bit of every byte picks out
    // the own pieces, lowest byte (file a) first, keeping the scan order.
    const uint64_t colourBits = 0x0101010101010101ULL * static_cast<uint64_t>(colour);
    for (int row = 0; row < 8; ++row) {
        uint64_t rank;
        std::memcpy(&rank, position.cell + 16 * row, sizeof rank);
        for (uint64_t own = rank & colourBits; own != 0; own &= own - 1) {
            GeneratePiece(generator, 16 * row + (std::countr_zero(own) >> 3));
        }
    }
    if (!capturesOnly) GenerateCastling(generator);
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
