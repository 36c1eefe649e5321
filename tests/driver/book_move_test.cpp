// The book with the engine around it: the probe's clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "book/book.h"
#include "driver/book_move.h"
#include "driver/engine_state.h"
#include "driver/settings.h"
#include "tests/book/book_fixture.h"

namespace {

constexpr char START_POSITION[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

using BookProbeWithClock = BookFolder;

// The book holds one first move, so whatever number the clock gives, the answer is the same.
TEST_F(BookProbeWithClock, ProbeDrawsFromTheBook) {
    const std::vector<uint8_t> book = {0x0C, 0x5C, 0xF4, 0x64};  // 1. e4 e5
    Load(nullptr, &book);
    std::snprintf(bookPositionText, sizeof bookPositionText, "%s", START_POSITION);
    // Clears the old answer, so that the move below must come from BookProbe, which takes its
    // position from bookPositionText.
    bookFrom[0] = 0;
    BookProbe();
    EXPECT_EQ(Answer(), "E2E4");
}

}  // namespace
