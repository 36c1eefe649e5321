// Attack detection, check and static exchange.
#pragma once

#include "board/position.h"

// 1 when a piece of colour attacks square (the piece on square itself aside).
int IsSquareAttacked(const Position& position, int square, int colour);
// 1 when colour's king is attacked by the other colour.
int IsInCheck(const Position& position, int colour);
// 1 when a piece of type and colour, found along ray (1-8) at distance
// steps from a square, attacks that square.
int AttacksAlongRay(int type, int colour, int ray, int distance);
// Material colour can expect to win by capturing on square, on searchPosition.
int StaticExchange(int square, int colour);
