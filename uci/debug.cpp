/*
 * These handlers answer through UciSend and InfoString. The board is read straight from
 * gamePosition, while perft counts on a copy in searchPosition. GoPerft must see a "go" line
 * before it is read as a search, because its result tells the caller whether the line is already
 * dealt with.
 */
#include "uci/debug.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/rules.h"
#include "driver/bench.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/input.h"
#include "search/search.h"
#include "uci/input.h"
#include "uci/output.h"

namespace {

constexpr char RANK_LINE[] = " +---+---+---+---+---+---+---+---+";

// A rank as " | r | n | ... | r | 8", White's pieces in capitals.
void SendRank(int row) {
    // Eight squares of four characters take 32, which leaves room for the terminator.
    char text[64];
    int length = 0;
    for (int file = 0; file < 8; ++file) {
        // A row spans 16 cells, of which the first eight are read; row 0 is rank 8, so e2 is row
        // 6, file 4, cell 100.
        const int piece = gamePosition.cell[16 * row + file];
        char letter = ' ';
        if (piece != 0) letter = PIECE_LETTERS[TypeOf(piece)];
        // An empty square must not count as BLACK, or its space would turn into '@'.
        if (ColourOf(piece) == BLACK) letter = static_cast<char>(letter + 'a' - 'A');
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), " | %c", letter);
    }
    UciSend("%s | %d", text, 8 - row);
}

void SendPerftLine(const Move& move, uint64_t leaves) {
    char text[MOVE_TEXT_SIZE];
    UciSend("%s: %" PRIu64, UciMoveText(move, text), leaves);
}

}  // namespace

void ShowBoard() {
    UciSend("\n%s", RANK_LINE);
    for (int row = 0; row < 8; ++row) {
        SendRank(row);
        UciSend("%s", RANK_LINE);
    }
    UciSend("   a   b   c   d   e   f   g   h\n");
    char fen[FEN_TEXT_SIZE];
    UciSend("Fen: %s", WriteFen(gamePosition, fen));
    UciSend("Key: %08X", ComputeKey(gamePosition, nSideToMove));
}

void ShowEvaluation() {
    char line[EVALUATION_TEXT_SIZE];
    UciSend("%s", WriteEvaluation(line, sizeof line));
}

int GoPerft() {
    char words[UCI_LINE_SIZE];
    // Tokens cut up the text they read, so they get a copy: uciLine must stay whole for ReadGo
    // when this is no perft.
    std::snprintf(words, sizeof words, "%s", uciLine);
    Tokens tokens = ArgumentTokens(words);
    const char* first = tokens.Next();
    if (first == nullptr || std::strcmp(first, "perft") != 0) return 0;
    const char* depthText = tokens.Next();
    int depth = 0;
    if (depthText == nullptr || !ParseInteger(depthText, &depth) || depth < 1 || depth > MAX_PLY) {
        InfoString("go perft needs a depth of 1 to %d", MAX_PLY);
        // A bad depth also counts as answered, so no search starts after the message.
        return 1;
    }
    // Position and side are set together, since PerftSplit is given neither.
    searchPosition = gamePosition;
    searchSide = nSideToMove;
    const uint64_t total = PerftSplit(depth, SendPerftLine);
    UciSend("\nNodes searched: %" PRIu64 "\n", total);
    return 1;
}

void Bench() {
    Tokens tokens = ArgumentTokens(uciLine);
    const char* depthText = tokens.Next();
    const char* threadsText = tokens.Next();
    // Missing words stay null and are passed on so; a third word, as in "bench 8 2 1", stops the
    // command before anything runs.
    if (tokens.Next() != nullptr) return InfoString("bench takes a depth and a number of threads");
    int depth = 0;
    int threads = 0;
    const char* fault = ReadBenchLimits(depthText, threadsText, &depth, &threads);
    if (fault != nullptr) return InfoString("bench: %s", fault);
    RunBenchInSession(depth, threads);
}
