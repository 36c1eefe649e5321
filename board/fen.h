// FEN input and output.
#pragma once

#include <cstdint>

#include "board/position.h"

// 1 while positions are set up for Chess960: ParseFen then reads the
// castling field as X-FEN or Shredder-FEN, and the position castles as
// Chess960 does (IsChess960).
extern int chess960;

constexpr int FEN_BUFFER_SIZE = 256;
constexpr int FEN_TEXT_SIZE = 86;  // longest text written, with its terminating zero

// Fills the record from FEN text; also sets nSideToMove, twWhite, twBlack,
// pieceTotal and pieceTypeCounts. Returns 0, or -1 when the text is rejected
// (whatever was filled in before the rejection stays).
int ParseFen(const char* text, Position& position, int32_t* fullMove);

constexpr char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A position from FEN as the game commands set one up: ParseFen, then the
// key for nSideToMove and the check flag. Returns ParseFen's result.
int SetUpPosition(const char* text, Position& position);

// 1 when a game can reach the position: exactly one king of each colour, at
// most 16 pieces and 8 pawns a side, no more promoted pieces a side than the
// pawns it is missing, no pawn on the first or last rank, and the side not
// to move not in check.
int IsReachablePosition(const Position& position, int sideToMove);

// Writes the FEN of the record (side from nSideToMove) and returns buffer.
char* WriteFen(const Position& position, char* buffer);
