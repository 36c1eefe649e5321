// The engine's own move generator, for judging the moves a session plays.
#pragma once

#include <string>
#include <vector>

#include "board/fen.h"

// The legal moves, in lower-case coordinate text ("e7e8q"), of the position
// that fen leads to after moves; empty when the text or a move is refused.
std::vector<std::string> LegalMoves(const std::string& fen, const std::vector<std::string>& moves = {});
