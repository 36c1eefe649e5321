// Two engines play a game on short clocks, with this test as the controller:
// no move may overstep the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/e2e/engine_session.h"

namespace {

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Player {
    EngineSession session{"logfile=0\n"};
    size_t readUpTo = 0;
    double clock;  // seconds left
};

// Waits for the player's next move; returns its text, or "" when none came.
std::string NextMove(Player& player, double timeout) {
    static const std::regex move(R"(\nmove ([a-h][1-8][a-h][1-8][QRBN]?)\n)");
    if (!player.session.WaitFor("\nmove ", timeout, player.readUpTo)) return "";
    player.session.WaitFor("\n", 1, player.session.output().find("\nmove ", player.readUpTo) + 1);
    std::smatch found;
    std::string rest = player.session.output().substr(player.readUpTo);
    if (!std::regex_search(rest, found, move)) return "";
    player.readUpTo += static_cast<size_t>(found.position(0) + found.length(0));
    return found[1];
}

bool GameOver(const std::string& output) {
    return output.find("{Checkmate}") != std::string::npos || output.find(" mates}") != std::string::npos ||
           output.find("{Stalemate}") != std::string::npos || output.find("{Draw by") != std::string::npos;
}

TEST(ClockGame, NoMoveOverstepsTheClockWithIncrementOrSuddenDeath) {
    struct Control {
        const char* level;
        double base;
        double increment;
        int plies;
    };
    // With an increment of a second the engine spends most of it on every move: a few moves show the rule.
    for (const Control& control : {Control{"level 0 0:06 0", 6, 0, 60}, Control{"level 0 0:03 1", 3, 1, 12}}) {
        Player players[2];
        for (Player& player : players) {
            player.clock = control.base;
            player.session.Start();
            for (const char* line : {"xboard", "new", control.level}) player.session.Send(line);
        }
        std::string lastMove;
        for (int ply = 0; ply < control.plies; ++ply) {
            Player& mover = players[ply % 2];
            Player& other = players[1 - ply % 2];
            mover.session.Send("time " + std::to_string(static_cast<int>(mover.clock * 100)));
            mover.session.Send("otim " + std::to_string(static_cast<int>(other.clock * 100)));
            double start = Seconds();
            mover.session.Send(ply == 0 ? "go" : lastMove);
            double hardLimit = (mover.clock + control.increment) / 2 + 0.5;
            lastMove = NextMove(mover, hardLimit + 5);
            double used = Seconds() - start;
            if (lastMove.empty() || GameOver(mover.session.output())) break;
            EXPECT_LT(used, hardLimit) << control.level << " ply " << ply;
            mover.clock += control.increment - used;
            ASSERT_GT(mover.clock, 0) << control.level << " lost on time at ply " << ply;
        }
    }
}

}  // namespace
