// Storms of random commands through the real binary, in both protocols,
// written in bursts with short pauses. Whatever arrives, every line is
// handled once and in order: one bestmove per "go", legal in the position
// that go was given (by the engine's own move generator), one readyok per
// "isready", one pong per "ping" in order, no hang, exit status 0.
//
// BELVANE_STORM_SESSIONS sets the sessions per protocol (default 3), and
// BELVANE_STORM_SEED the first session's seed (default 1); the sessions take
// the seeds after it. A failure names its seed: that seed with one session
// writes the same commands again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/engine_session.h"
#include "tests/e2e/legal_moves.h"

namespace {

constexpr char NO_LOG[] = "logfile=0\n";
// Bounds for a whole session's end: a hang fails, a slow sanitizer build does not.
constexpr double END_SECONDS = 120;

const char* const FENS[] = {
    START_FEN,
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 b - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};

int EnvironmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// Totals over the sessions that ran clean.
struct StormTotals {
    int sessions = 0;
    int commands = 0;
    int searches = 0;
    int answers = 0;  // readyok or pong
};

class Dice {
public:
    explicit Dice(uint32_t seed) : engine_(seed) {}
    // 0 to count - 1; mt19937's output is the same everywhere, unlike the distributions.
    int Below(int count) { return static_cast<int>(engine_() % static_cast<uint32_t>(count)); }
    bool OneIn(int count) { return Below(count) == 0; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) { return items[Below(static_cast<int>(items.size()))]; }

private:
    std::mt19937 engine_;
};

// A position as the storm knows it: a FEN and moves played from it.
struct Line {
    std::string fen = START_FEN;
    std::vector<std::string> moves;

    std::string MovesText() const {
        std::string text;
        for (const std::string& move : moves) text += " " + move;
        return text;
    }
};

// A random position: one of the FENs and a few random legal moves.
Line RandomLine(Dice& dice) {
    Line line;
    line.fen = FENS[dice.Below(static_cast<int>(std::size(FENS)))];
    const int plies = dice.Below(9);
    for (int ply = 0; ply < plies; ++ply) {
        const std::vector<std::string> legal = LegalMoves(line.fen, line.moves);
        if (legal.empty()) break;
        line.moves.push_back(dice.Pick(legal));
    }
    return line;
}

// Writes commands in bursts of one to six lines with pauses of up to 30 ms.
class Burster {
public:
    Burster(EngineSession& session, Dice& dice) : session_(session), dice_(dice) {}
    void Write(const std::string& line) {
        session_.Send(line);
        script += line + "\n";
        ++written;
        if (--burstLeft_ > 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(dice_.Below(31)));
        burstLeft_ = 1 + dice_.Below(6);
    }
    int written = 0;
    std::string script;  // every line written

private:
    EngineSession& session_;
    Dice& dice_;
    int burstLeft_ = 1;
};

// What the storms of both protocols share: the engine, the dice and the
// writer of bursts.
class StormSession {
public:
    explicit StormSession(uint32_t seed) : dice_(seed), burster_(session_, dice_) {}
    int Commands() const { return burster_.written; }
    std::string Transcript() { return "input:\n" + burster_.script + "output:\n" + session_.output(); }

protected:
    // Waits for the engine to end; "" when it ended with status 0.
    std::string ExitProblem() {
        const int status = session_.WaitForExit(END_SECONDS);
        return status == 0 ? "" : "exit status " + std::to_string(status) + " (-1: a hang or a signal)";
    }

    EngineSession session_{NO_LOG};
    Dice dice_;
    Burster burster_;
    Line line_;
};

// ---------------------------------------------------------------- UCI

struct ExpectedMove {
    std::vector<std::string> legal;  // empty: "(none)"
    std::vector<std::string> searchMoves;  // the legal moves go listed, or none
};

class UciStorm : public StormSession {
public:
    explicit UciStorm(uint32_t seed) : StormSession(seed) {}

    // Runs the session; "" when it kept the rule, else what went wrong.
    std::string Run() {
        session_.Start();
        burster_.Write("uci");
        const int commands = 20 + dice_.Below(41);
        for (int i = 0; i < commands; ++i) RandomCommand();
        for (const char* line : {"stop", "isready", "quit"}) burster_.Write(line);
        ++readies_;
        const std::string problem = ExitProblem();
        return problem.empty() ? Judge(session_.output()) : problem;
    }
    static constexpr char PROTOCOL[] = "UCI";
    static constexpr char ANSWERS[] = "isready";
    int Searches() const { return static_cast<int>(expected_.size()); }
    int Answers() const { return readies_; }

private:
    void RandomCommand() {
        switch (dice_.Below(12)) {
            case 0: case 1: return Position();
            case 2: case 3: case 4: return Go();
            case 5: return burster_.Write("stop");
            case 6: return burster_.Write("ponderhit");
            case 7: ++readies_; return burster_.Write("isready");
            case 8: return SetOption();
            case 9:
                line_ = Line{};
                return burster_.Write("ucinewgame");
            default: return BadLine();
        }
    }

    void Position() {
        line_ = RandomLine(dice_);
        const bool start = line_.fen == START_FEN && dice_.OneIn(2);
        std::string text = start ? "position startpos" : "position fen " + line_.fen;
        if (!line_.moves.empty()) text += " moves" + line_.MovesText();
        burster_.Write(text);
    }

    void Go() {
        ExpectedMove expected{LegalMoves(line_.fen, line_.moves), {}};
        static const std::vector<std::string> limits = {
            "depth 1", "depth 3", "depth 5", "nodes 1", "nodes 5000", "movetime 20", "movetime 80",
            "infinite", "ponder", "ponder wtime 300 btime 300", "wtime 200 btime 200 winc 10 binc 10",
            "wtime -5 btime -5", "wtime 0 btime 0", "movestogo 1 wtime 100 btime 100", "mate 1",
            "infinite depth 2", "depth abc", "wtime", "nodes x infinite", "depth -3", "nodes 0",
            "sideways depth 2"};
        std::string text = "go " + dice_.Pick(limits);
        // "wtime" with no value would take the word "searchmoves" for its value.
        if (!expected.legal.empty() && text != "go wtime" && dice_.OneIn(3)) {
            text += " searchmoves";
            for (int count = 1 + dice_.Below(3); count > 0; --count) {
                const std::string& move = dice_.Pick(expected.legal);
                text += " " + move;
                expected.searchMoves.push_back(move);
            }
            if (dice_.OneIn(3)) text += " a1a1";
        }
        expected_.push_back(expected);
        burster_.Write(text);
    }

    void SetOption() {
        static const std::vector<std::string> options = {
            "Threads value 1", "Threads value 2", "Hash value 1", "Hash value 16", "MultiPV value 1",
            "MultiPV value 2", "MultiPV value 3", "UCI_LimitStrength value true",
            "UCI_LimitStrength value false", "UCI_Elo value 1500", "Ponder value true"};
        burster_.Write("setoption name " + dice_.Pick(options));
    }

    void BadLine() {
        static const std::vector<std::string> lines = {
            "", "   ", "bogus", "position", "position fen",
            "position middle", "position fen 8/8/8 w - - 0 1", "position fen 4k3/9/8/8/8/8/8/4K3 w - - 0 1",
            "setoption", "setoption name Nothing value 1", "setoption name Threads value many",
            "setoption name Hash value 0", "debug on", "register later", "stop now please",
            std::string(300, 'x')};
        burster_.Write(dice_.Pick(lines));
    }

    std::string Judge(const std::string& output) const {
        std::vector<std::string> moves;
        for (const std::string& rest : LinesAfter(output, "bestmove ")) moves.push_back(rest.substr(0, rest.find(' ')));
        if (moves.size() != expected_.size()) {
            return std::to_string(expected_.size()) + " go, " + std::to_string(moves.size()) + " bestmove";
        }
        for (size_t i = 0; i < moves.size(); ++i) {
            const std::string fault = Check(moves[i], expected_[i]);
            if (!fault.empty()) return "bestmove " + std::to_string(i + 1) + " " + moves[i] + ": " + fault;
        }
        const int readyoks = static_cast<int>(LinesAfter(output, "readyok").size());
        if (readyoks != readies_) {
            return std::to_string(readies_) + " isready, " + std::to_string(readyoks) + " readyok";
        }
        return "";
    }

    static std::string Check(const std::string& move, const ExpectedMove& expected) {
        if (expected.legal.empty()) return move == "(none)" ? "" : "the position has no legal move";
        const std::vector<std::string>& allowed = expected.searchMoves.empty() ? expected.legal : expected.searchMoves;
        if (std::find(allowed.begin(), allowed.end(), move) != allowed.end()) return "";
        return expected.searchMoves.empty() ? "not legal in the position of its go" : "not one of the searchmoves";
    }

    std::vector<ExpectedMove> expected_;
    int readies_ = 0;
};

// ---------------------------------------------------------------- xboard

class XboardStorm : public StormSession {
public:
    explicit XboardStorm(uint32_t seed) : StormSession(seed) {}

    std::string Run() {
        session_.Start();
        for (const char* line : {"xboard", "protover 2"}) burster_.Write(line);
        const int commands = 20 + dice_.Below(41);
        for (int i = 0; i < commands; ++i) RandomCommand();
        if (analyzing_) Exit();
        for (const char* line : {"?", "force"}) burster_.Write(line);
        Ping();
        burster_.Write("quit");
        const std::string problem = ExitProblem();
        return problem.empty() ? Judge(session_.output()) : problem;
    }
    static constexpr char PROTOCOL[] = "xboard";
    static constexpr char ANSWERS[] = "ping";
    int Searches() const { return searches_; }
    int Answers() const { return pings_; }

private:
    void RandomCommand() {
        switch (dice_.Below(16)) {
            case 0: return NewGame();
            case 1: return SetBoard();
            case 2:
                forced_ = true;
                return burster_.Write("force");
            case 3: case 4: return Moves();
            case 5: return Search("go");
            case 6: return burster_.Write("?");
            case 7: case 8: return Ping();
            case 9: return analyzing_ ? Exit() : Search("analyze");
            case 10: return Undo();
            case 11: return Setting();
            default: return BadLine();
        }
    }

    void NewGame() {
        line_ = Line{};
        known_ = true;
        forced_ = false;
        burster_.Write("new");
    }

    void SetBoard() {
        line_ = Line{FENS[dice_.Below(static_cast<int>(std::size(FENS)))], {}};
        known_ = true;
        burster_.Write("setboard " + line_.fen);
    }

    // "go" or "analyze": the engine's moves are not followed, so the storm
    // no longer knows the position.
    void Search(const char* command) {
        ++searches_;
        known_ = false;
        forced_ = false;
        analyzing_ = analyzing_ || std::string(command) == "analyze";
        burster_.Write(command);
    }

    // Only in analysis: elsewhere "exit" ends the engine like "quit". After
    // it, moves are simply made on the board.
    void Exit() {
        analyzing_ = false;
        forced_ = true;
        burster_.Write("exit");
    }

    // Up to three moves, legal while the storm knows the position; out of
    // force mode the engine answers the first, and the storm loses track.
    void Moves() {
        for (int count = 1 + dice_.Below(3); count > 0; --count) {
            const std::vector<std::string> legal =
                known_ ? LegalMoves(line_.fen, line_.moves) : std::vector<std::string>{};
            if (legal.empty()) return burster_.Write("e2e4");
            line_.moves.push_back(dice_.Pick(legal));
            burster_.Write(line_.moves.back());
            if (!forced_ && !analyzing_) known_ = false;
        }
    }

    void Undo() {
        if (!line_.moves.empty()) line_.moves.pop_back();
        burster_.Write("undo");
    }

    void Ping() {
        ++pings_;
        burster_.Write("ping " + std::to_string(pings_));
    }

    void Setting() {
        static const std::vector<std::string> lines = {
            "st 1", "st 2", "sd 2", "sd 4", "sd 6", "cores 1", "cores 2", "memory 1", "memory 16",
            "option Multi-PV=2", "option Multi-PV=1", "option Kibitz=1", "option Limit strength=1",
            "option Limit strength=0", "post", "nopost", "time 300", "otim 300", "time 50", "hard", "easy",
            "level 0 0:02 0", "computer", "random"};
        burster_.Write(dice_.Pick(lines));
    }

    void BadLine() {
        static const std::vector<std::string> lines = {
            "", "bogus", "sd", "sd deep", "st 0", "st soon", "memory 0", "memory lots", "cores", "cores two",
            "ping", "ping x", "option", "option Foo=1", "setboard", "setboard 8/8/8 w - - 0 1",
            "setboard 4k3/9/8/8/8/8/8/4K3 w - - 0 1", "e2e5", "a1a1", "usermove", "time", "perft 0",
            std::string(300, 'y')};
        burster_.Write(dice_.Pick(lines));
    }

    // Every pong, in the order of the pings.
    std::string Judge(const std::string& output) const {
        int next = 1;
        for (const std::string& number : LinesAfter(output, "pong ")) {
            const std::string due = std::to_string(next++);
            if (number != due) return "pong " + number + " where pong " + due + " was due";
        }
        if (next != pings_ + 1) return std::to_string(pings_) + " ping, " + std::to_string(next - 1) + " pong";
        return "";
    }

    bool known_ = true;
    bool forced_ = false;
    bool analyzing_ = false;
    int searches_ = 0;
    int pings_ = 0;
};

// ---------------------------------------------------------------- the storms

template <typename Storm>
void RunStorms() {
    const char* protocol = Storm::PROTOCOL;
    StormTotals totals;
    const int sessions = EnvironmentNumber("BELVANE_STORM_SESSIONS", 3);
    const uint32_t firstSeed = static_cast<uint32_t>(EnvironmentNumber("BELVANE_STORM_SEED", 1));
    for (int i = 0; i < sessions; ++i) {
        const uint32_t seed = firstSeed + static_cast<uint32_t>(i);
        Storm storm(seed);
        const std::string fault = storm.Run();
        if (!fault.empty()) {
            ADD_FAILURE() << protocol << " storm, seed " << seed << " (BELVANE_STORM_SEED=" << seed
                          << " BELVANE_STORM_SESSIONS=1 writes it again): " << fault << "\n"
                          << storm.Transcript();
            continue;
        }
        ++totals.sessions;
        totals.commands += storm.Commands();
        totals.searches += storm.Searches();
        totals.answers += storm.Answers();
    }
    std::cout << protocol << " storm: " << totals.sessions << " of " << sessions << " sessions clean, "
              << totals.commands << " commands, " << totals.searches << " searches, " << totals.answers
              << " " << Storm::ANSWERS << " answered\n";
}

TEST(Storm, UciKeepsEveryCommand) { RunStorms<UciStorm>(); }

TEST(Storm, XboardKeepsEveryCommand) { RunStorms<XboardStorm>(); }

}  // namespace
