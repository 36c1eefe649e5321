/*
 * Replays a list of moves from a FEN on one board and returns what the move generator offers in
 * the position reached. Moves are matched by their lower-cased text, so callers must pass lower
 * case. SetUpPosition leaves the side to move in nSideToMove; it is read once there, and Play then
 * flips a local copy after each move.
 */
#include "tests/e2e/legal_moves.h"

#include <algorithm>
#include <cctype>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"

namespace {

std::string LowerText(const Move& move) {
    char text[MOVE_TEXT_SIZE];
    std::string lower = MoveToText(move, text, 0);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Plays the move written as text; false when it is not legal.
bool Play(Position& position, int& side, const std::string& text) {
    MoveList list;
    const int count = GenerateMoves(position, side, 0, list);
    for (int i = 0; i < count; ++i) {
        if (LowerText(list.moves[i]) != text) continue;
        MakeMove(list.moves[i], position);
        side = OtherColour(side);
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> LegalMoves(const std::string& fen, const std::vector<std::string>& moves) {
    Position position{};
    if (SetUpPosition(fen.c_str(), position) != 0) return {};
    int side = nSideToMove;
    for (const std::string& move : moves) {
        // A refused move gives the same empty list as checkmate or stalemate, so callers cannot
        // tell these apart.
        if (!Play(position, side, move)) return {};
    }
    MoveList list;
    const int count = GenerateMoves(position, side, 0, list);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(LowerText(list.moves[i]));
    return texts;
}
