// Moves as the xboard dialect writes them.
#pragma once

#include "board/position.h"

// Coordinate text ("e2e4", "e7e8Q"), with "move " in front when prefix is
// set; a Chess960 castling is "O-O" or "O-O-O", as xboard writes it in
// that variant. buffer holds MOVE_TEXT_SIZE characters.
char* XboardMoveText(const Move& move, char* buffer, int prefix);
