// The legality pass: which generated moves leave the mover's king attacked
// and which give check. Pins, checkers and lines to the enemy king are found
// once per position, so most moves are judged with a few table lookups; king
// moves test their destination and en passant is played out on the board.
#include "board/legality.h"

#include <cstring>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/movegen.h"
#include "board/rays.h"

namespace {

struct LegalityContext {
    int colour;
    int enemy;
    int kingSquare;
    int enemyKingSquare;
    int checkerCount;
    int checkerSquare;
    int checkerRay;           // ray from the own king to the checker
    // By square, 0 where nothing applies: the ray from the own king through
    // a pinned own piece, and the ray from the enemy king through an own
    // piece that alone shields it from an own slider.
    uint8_t pinRay[128];
    uint8_t discoveryRay[128];
};

// The next occupied square along ray after square, NO_SQUARE at the edge;
// distance counts the steps taken from the ray's origin.
int NextOccupied(const Position& position, int square, int ray, int* distance) {
    int step = kingDirections[ray];
    for (int target = square + step; OnBoard(target); target += step) {
        ++*distance;
        if (position.cell[target] != 0) return target;
    }
    return NO_SQUARE;
}

// 1 when the piece on square, seen from a king along ray at distance, attacks it.
int Attacks(const Position& position, int square, int ray, int distance) {
    int piece = position.cell[square];
    return AttacksAlongRay(TypeOf(piece), ColourOf(piece), ray, distance);
}

int KnightNear(const Position& position, int square, int knight) {
    for (int index = 1; index <= 8; ++index) {
        int target = square + knightSteps[index];
        if (OnBoard(target) && position.cell[target] == knight) return target;
    }
    return NO_SQUARE;
}

void FindChecksAndPins(const Position& position, LegalityContext& context) {
    int king = context.kingSquare;
    context.checkerCount = 0;
    for (int index = 1; index <= 8; ++index) {
        int target = king + knightSteps[index];
        if (OnBoard(target) && position.cell[target] == (context.enemy | KNIGHT)) {
            ++context.checkerCount;
            context.checkerSquare = target;
            context.checkerRay = 0;
        }
    }
    for (int ray = 1; ray <= 8; ++ray) {
        int distance = 0;
        int first = NextOccupied(position, king, ray, &distance);
        if (first == NO_SQUARE) continue;
        if (ColourOf(position.cell[first]) == context.enemy) {
            if (Attacks(position, first, ray, distance)) {
                ++context.checkerCount;
                context.checkerSquare = first;
                context.checkerRay = ray;
            }
            continue;
        }
        int second = NextOccupied(position, first, ray, &distance);
        if (second != NO_SQUARE && ColourOf(position.cell[second]) == context.enemy &&
            Attacks(position, second, ray, distance)) {
            context.pinRay[first] = static_cast<uint8_t>(ray);
        }
    }
}

// Lines from the enemy king that an own piece alone blocks for an own slider.
// Returns 0 when the enemy king is attacked already (a position that the
// quick rules do not cover).
int FindDiscoveries(const Position& position, LegalityContext& context) {
    int king = context.enemyKingSquare;
    if (KnightNear(position, king, context.colour | KNIGHT) != NO_SQUARE) return 0;
    for (int ray = 1; ray <= 8; ++ray) {
        int distance = 0;
        int first = NextOccupied(position, king, ray, &distance);
        if (first == NO_SQUARE || ColourOf(position.cell[first]) != context.colour) continue;
        if (Attacks(position, first, ray, distance)) return 0;
        int second = NextOccupied(position, first, ray, &distance);
        if (second != NO_SQUARE && ColourOf(position.cell[second]) == context.colour &&
            Attacks(position, second, ray, distance)) {
            context.discoveryRay[first] = static_cast<uint8_t>(ray);
        }
    }
    return 1;
}

// Returns 0 when the position is outside what the quick rules cover: a king
// cell not holding its king, or the side not to move already in check.
int PrepareContext(const Position& position, int colour, LegalityContext& context) {
    context.colour = colour;
    context.enemy = OtherColour(colour);
    context.kingSquare = position.kingSquare(colour);
    context.enemyKingSquare = position.kingSquare(context.enemy);
    if (position.cell[context.kingSquare] != (colour | KING)) return 0;
    if (position.cell[context.enemyKingSquare] != (context.enemy | KING)) return 0;
    std::memset(context.pinRay, 0, sizeof context.pinRay);
    std::memset(context.discoveryRay, 0, sizeof context.discoveryRay);
    FindChecksAndPins(position, context);
    return FindDiscoveries(position, context);
}

// The rook's squares of a standard castling: where it stands and where it goes.
struct CastlingRook {
    int from;
    int to;
};

CastlingRook CastlingRookSquares(const Move& move) {
    if (move.flags & MOVE_CASTLE_KING) return {move.from + 3, move.from + 1};
    return {move.from - 4, move.from - 1};
}

// Plays a Chess960 castling out on the board (the king and rook may land on
// each other's squares), tests both kings and puts the board back.
int Chess960CastlingVerdict(Position& position, int colour, const Move& move) {
    const CastlingSquares squares = CastlingSquaresOf(move);
    PlaceCastlingPieces(position.cell, squares.kingFrom, squares.rookFrom, squares.kingTo, squares.rookTo);
    position.kingSquare(colour) = static_cast<uint8_t>(squares.kingTo);
    int verdict = 0;
    if (IsSquareAttacked(position, position.kingSquare(colour), OtherColour(colour))) verdict = MOVE_ILLEGAL;
    else if (IsSquareAttacked(position, position.kingSquare(OtherColour(colour)), colour)) verdict = MOVE_CHECK;
    PlaceCastlingPieces(position.cell, squares.kingTo, squares.rookTo, squares.kingFrom, squares.rookFrom);
    position.kingSquare(colour) = static_cast<uint8_t>(squares.kingFrom);
    return verdict;
}

// Plays the move on the board (the castling rook included), tests both kings
// and puts the board back.
int PlayedOutVerdict(Position& position, int colour, const Move& move) {
    if (move.flags & MOVE_CASTLE_960) return Chess960CastlingVerdict(position, colour, move);
    int enemy = OtherColour(colour);
    int from = move.from;
    int to = move.to;
    uint8_t moving = position.cell[from];
    uint8_t target = position.cell[to];
    uint8_t kingCell = position.kingSquare(colour);
    int enemyKing = position.kingSquare(enemy);
    int epSquare = position.epPawnSquare();
    bool enPassant = (move.flags & MOVE_EN_PASSANT) && epSquare != NO_SQUARE;
    uint8_t epPawn = enPassant ? position.cell[epSquare] : 0;
    bool castling = IsCastling(move);
    CastlingRook rook = castling ? CastlingRookSquares(move) : CastlingRook{from, from};
    uint8_t rookPiece = castling ? position.cell[rook.from] : 0;

    position.cell[to] = moving;
    position.cell[from] = 0;
    if (enPassant) position.cell[epSquare] = 0;
    if (move.flags & MOVE_PROMOTION) {
        position.cell[to] = static_cast<uint8_t>(colour | (move.flags & MOVE_PROMOTION_TYPE));
    }
    if (TypeOf(moving) == KING) position.kingSquare(colour) = static_cast<uint8_t>(to);
    if (castling) {
        position.cell[rook.from] = 0;
        position.cell[rook.to] = rookPiece;
    }

    int verdict = 0;
    if (IsSquareAttacked(position, position.kingSquare(colour), enemy)) {
        verdict = MOVE_ILLEGAL;
    } else if (IsSquareAttacked(position, enemyKing, colour)) {
        verdict = MOVE_CHECK;
    }

    if (castling) {
        position.cell[rook.to] = 0;
        position.cell[rook.from] = rookPiece;
    }
    position.cell[from] = moving;
    position.cell[to] = target;
    position.kingSquare(colour) = kingCell;
    if (enPassant) position.cell[epSquare] = epPawn;
    return verdict;
}

// A non-king move answers a check only by taking the single checker or by
// stepping between it and the king.
bool AnswersCheck(const LegalityContext& context, int to) {
    if (context.checkerCount == 0) return true;
    if (context.checkerCount > 1) return false;
    if (to == context.checkerSquare) return true;
    int ray = context.checkerRay;
    return ray != 0 && RayBetween(context.kingSquare, to) == ray && RayBetween(to, context.checkerSquare) == ray;
}

bool KeepsPin(const LegalityContext& context, int from, int to) {
    return context.pinRay[from] == 0 || RayBetween(context.kingSquare, to) == context.pinRay[from];
}

// 1 when piece standing on square attacks target, vacated counted as empty.
bool AttacksFrom(const Position& position, int piece, int square, int target, int vacated) {
    if ((AttackKindsBetween(square, target) & PieceAttackKinds(piece)) == 0) return false;
    if (!IsSlider(piece)) return true;
    int step = kingDirections[RayBetween(square, target)];
    for (int between = square + step; between != target; between += step) {
        if (position.cell[between] != 0 && between != vacated) return false;
    }
    return true;
}

// The move leaves the line from the enemy king to an own slider open.
bool DiscoversCheck(const LegalityContext& context, const Move& move) {
    return context.discoveryRay[move.from] != 0 &&
           RayBetween(context.enemyKingSquare, move.to) != context.discoveryRay[move.from];
}

// A legal king move never stands next to the enemy king, so it checks only
// by uncovering a line or, castling, with the rook. The rook checks from its
// new square with the king's square vacated; in a legal castling the king's
// new square never lies between the rook and the enemy king.
bool KingMoveGivesCheck(const Position& position, const LegalityContext& context, const Move& move) {
    if (DiscoversCheck(context, move)) return true;
    return IsCastling(move) && AttacksFrom(position, context.colour | ROOK, CastlingRookSquares(move).to,
                                           context.enemyKingSquare, move.from);
}

// Any other piece's move, piece being the one on the move's square.
bool GivesCheck(const Position& position, const LegalityContext& context, const Move& move, int piece) {
    if (DiscoversCheck(context, move)) return true;
    if (move.flags & MOVE_PROMOTION) piece = context.colour | (move.flags & MOVE_PROMOTION_TYPE);
    return AttacksFrom(position, piece, move.to, context.enemyKingSquare, move.from);
}

int QuickVerdict(Position& position, const LegalityContext& context, const Move& move) {
    int from = move.from;
    int piece = position.cell[from];
    // Chess960 castling has its whole path tested at generation; its rook may
    // give check from its own file.
    if (move.flags & (MOVE_EN_PASSANT | MOVE_CASTLE_960)) return PlayedOutVerdict(position, context.colour, move);
    if (TypeOf(piece) == KING) {
        // A second king of the same colour moves its own king cell: play it out.
        if (from != context.kingSquare) return PlayedOutVerdict(position, context.colour, move);
        position.cell[from] = 0;
        int attacked = IsSquareAttacked(position, move.to, context.enemy);
        position.cell[from] = static_cast<uint8_t>(piece);
        if (attacked) return MOVE_ILLEGAL;
        return KingMoveGivesCheck(position, context, move) ? MOVE_CHECK : 0;
    }
    if (!AnswersCheck(context, move.to) || !KeepsPin(context, from, move.to)) return MOVE_ILLEGAL;
    return GivesCheck(position, context, move, piece) ? MOVE_CHECK : 0;
}

// Judges every entry of the list in order and hands each verdict (0,
// MOVE_ILLEGAL or MOVE_CHECK) to onVerdict.
template <typename OnVerdict>
void JudgeMoves(Position& position, MoveList& list, int colour, OnVerdict onVerdict) {
    if (list.count == 0) return;
    LegalityContext context;
    int quick = PrepareContext(position, colour, context);
    for (int index = 0; index < list.count; ++index) {
        Move& move = list.moves[index];
        onVerdict(index, move,
                  quick ? QuickVerdict(position, context, move) : PlayedOutVerdict(position, colour, move));
    }
}

void MarkCheck(Move& move) {
    move.flags |= MOVE_CHECK;
    move.score += SCORE_CHECK;
}

}  // namespace

void MarkIllegalAndChecks(Position& position, MoveList& list, int* legalCount, int colour) {
    *legalCount = list.count;
    JudgeMoves(position, list, colour, [legalCount](int, Move& move, int verdict) {
        if (verdict == MOVE_ILLEGAL) {
            move.flags |= MOVE_ILLEGAL;
            --*legalCount;
        } else if (verdict == MOVE_CHECK) {
            MarkCheck(move);
        }
    });
}

int KeepLegalMoves(Position& position, MoveList& list, int colour) {
    int kept = 0;
    JudgeMoves(position, list, colour, [&list, &kept](int index, Move& move, int verdict) {
        if (verdict == MOVE_ILLEGAL) return;
        if (verdict == MOVE_CHECK) MarkCheck(move);
        if (kept != index) list.moves[kept] = move;
        ++kept;
    });
    list.count = static_cast<uint16_t>(kept);
    return kept;
}
