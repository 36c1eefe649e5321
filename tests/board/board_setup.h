// Shared set-up for the board tests: a position from FEN as "setboard"
// leaves it, and positions that exercise every rule of generation.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/keys.h"
#include "board/movegen.h"

// Fills position from fen with its key and check flag; nSideToMove is set.
inline void LoadPosition(const char* fen, Position& position) { ASSERT_EQ(SetUpPosition(fen, position), 0) << fen; }

// Sets up searchPosition and searchSide from fen.
inline void SetUpSearch(const char* fen) {
    LoadPosition(fen, searchPosition);
    searchSide = nSideToMove;
}

inline std::string MoveText(const Move& move) {
    char buffer[MOVE_TEXT_SIZE];
    return MoveToText(move, buffer, 0);
}

inline std::string FenOf(const Position& position, int side) {
    int saved = nSideToMove;
    nSideToMove = side;
    char buffer[FEN_TEXT_SIZE];
    std::string fen = WriteFen(position, buffer);
    nSideToMove = saved;
    return fen;
}

// The entry of list whose text is text, nullptr if none.
inline const Move* FindMove(const MoveList& list, const std::string& text) {
    for (int index = 0; index < list.count; ++index) {
        if (MoveText(list.moves[index]) == text) return &list.moves[index];
    }
    return nullptr;
}

constexpr const char* START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* PERFT_POSITION_3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char* PERFT_POSITION_4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
constexpr const char* PERFT_POSITION_5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";

// Positions whose move trees reach pins, checks of every kind, en passant,
// castling and promotions, each with a name for its test.
struct WalkPosition {
    const char* name;
    const char* fen;
};

constexpr WalkPosition WALK_POSITIONS[] = {
    {"start", START_POSITION},
    {"kiwipete", KIWIPETE},
    {"position3", PERFT_POSITION_3},
    {"position4", PERFT_POSITION_4},
    {"position4_mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1"},
    {"position5", PERFT_POSITION_5},
    {"position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {"promotions", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"},
    {"en_passant_opens_the_rank_to_the_king", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1"},
    {"en_passant_discovers_check", "8/8/8/k1pP3R/8/8/8/4K3 w - c6 0 1"},
    {"castling_both_sides", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
    {"castling_gives_check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1"},
    {"black_castles_queen_side", "r3k3/1p6/8/8/8/8/8/4K3 b q - 0 1"},
    {"no_castling_out_of_check", "3k4/8/8/8/8/8/3q4/R3K2R w KQ - 0 1"},
    {"mate_threat_on_f7", "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 2 3"},
    {"middle_game_pins", "2kr3r/pp1q1ppp/5n2/1Nb5/2Pp1B2/7Q/P4PPP/1R3RK1 w - - 0 1"},
    {"castling_mates", "4R3/8/7N/8/8/5k2/7B/4K2R w K - 0 1"},
};

// Set-ups no game reaches, which generation still takes.
constexpr WalkPosition IRREGULAR_POSITIONS[] = {
    {"side_not_to_move_in_check", "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1"},
    {"a_second_king", "4k3/8/8/8/8/8/K7/4K3 w - - 0 1"},
    {"a_missing_king", "8/8/8/3q4/8/8/8/4K3 w - - 0 1"},
};
