// Knowledge of small endgames used by the evaluation when no tablebases
// are available.
#pragma once

#include "board/position.h"

// Verdicts of KpkVerdict besides the winning colour (WHITE or BLACK).
constexpr int KPK_DRAW = 0;
constexpr int KPK_NO_VERDICT = -1;

// Chebyshev distance: the number of king moves between two squares.
int KingDistance(int square, int otherSquare);

// King and pawn against king on searchPosition (the first pawn in scan
// order): WHITE or BLACK for a win of that colour, KPK_DRAW, or
// KPK_NO_VERDICT when the rules below do not decide.
int KpkVerdict(int whiteKingSquare, int blackKingSquare);

// Whether the attacking king keeps the opposition against the defending
// king, given whether the attacker is to move.
int HasOpposition(int defenderSquare, int attackerSquare, int attackerToMove);
