// The command table: what each protocol word does, and what it does while
// a search is running.
#include "xboard/commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/build_config.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/ponder.h"
#include "driver/settings.h"
#include "search/hash.h"
#include "search/search.h"
#include "xboard/clock_commands.h"
#include "xboard/game_commands.h"
#include "xboard/input.h"
#include "xboard/options.h"

namespace {

bool Thinking() { return nEngineMode == ENGINE_THINKING; }
bool Pondering() { return nEngineMode == ENGINE_PONDERING; }
bool Analyzing() { return nEngineMode == ENGINE_ANALYZING; }
bool Idle() { return nEngineMode == ENGINE_IDLE; }

void Refuse() {
    NotHandledWhileBusy();
    ShowPrompt();
}

void PromptUnlessThinking() {
    if (!Thinking()) ShowPrompt();
}

// Prompt only while neither thinking nor pondering.
void PromptIfIdle() {
    if (!Thinking() && !Pondering()) ShowPrompt();
}

// The command being handled was put off by a search and is carried out now.
int commandDeferred = 0;

// Stops a think or ponder search without a move; the ponder move goes first.
void StopThinkingOrPondering() {
    if (Pondering()) TakeBackPonderMove();
    if (Thinking() || Pondering()) AbortSearch();
}

// Puts the command off until the running search has unwound (stop: MoveNow
// or AbortSearch); the main loop then dispatches the same line again.
bool DeferWhileSearching(void (*stop)()) {
    if (commandDeferred || Idle()) return false;
    if (Pondering()) TakeBackPonderMove();
    DeferCommand(stop);
    return true;
}

void Acknowledge(const char* word) { LogPrintf("< Finished %s\n", word); }

void Protover() {
    char word[INPUT_WORD_SIZE];
    int version = 0;
    std::sscanf(inputLine, INPUT_WORD " %d", word, &version);
    if (version == 2) {
        std::printf("feature done=0\n");
        std::printf("feature setboard=1 playother=1 draw=0\n");
        std::printf("feature sigint=0 sigterm=0 reuse=0 analyze=1\n");
        std::printf("feature variants=\"normal,fischerandom\"\n");
        std::printf("feature myname=\"%s\"\n", BELVANE_NAME);
        std::printf("feature name=1\n");
        std::printf("feature ping=1 memory=1 smp=1 nps=0 egt=\"gaviota,syzygy\"\n");
        PrintOptionFeatures();
        std::printf("feature done=1\n");
        std::fflush(stdout);
    }
    Acknowledge("protover");
    ShowPrompt();
}

void Xboard() { bXboardMode = 1; }

void New() {
    if (DeferWhileSearching(AbortSearch)) return;
    HandleNew();
}

void Setboard() {
    if (DeferWhileSearching(AbortSearch)) return;
    HandleSetboard();
}

void Perft() {
    if (!Idle()) return Refuse();
    HandlePerft();
}

void Eval() {
    if (!Idle()) return Refuse();
    HandleEval();
}

// "exit" leaves analysis; otherwise it quits.
void Exit() {
    if (!Analyzing()) QuitEngine();
    nComputerSide = 0;
    LeaveAnalysis();
}

void Go() {
    if (!Idle()) return Refuse();
    nComputerSide = nSideToMove;
    Acknowledge("go");
}

// "force", "white", "black" and "playother": refused in analysis, they stop
// a think or ponder search and then set the colours.
void SetColours(int computerSide, int sideToMove) {
    if (Analyzing()) return Refuse();
    StopThinkingOrPondering();
    if (sideToMove != 0) nSideToMove = sideToMove;
    nComputerSide = computerSide;
    Acknowledge(commandWord);
    ShowPrompt();
}

void Force() { SetColours(0, 0); }
void White() { SetColours(BLACK, WHITE); }
void Black() { SetColours(WHITE, BLACK); }
void Playother() { SetColours(OtherColour(nSideToMove), 0); }

// "?"
void MoveNowCommand() {
    if (Pondering() || Analyzing()) return Refuse();
    if (Thinking()) MoveNow();
    Acknowledge("?");
    ShowPrompt();
}

void Hint() {
    if (Analyzing()) return Refuse();
    LogPrintf("< hint not supported\n");
    ShowPrompt();
}

void Level() {
    HandleLevel();
    PromptUnlessThinking();
}

void St() {
    if (!HandleMoveTime()) return RefuseCommand("st needs a number of seconds, 0 or more");
    PromptUnlessThinking();
}

void Sd() {
    if (!HandleDepthLimit()) return RefuseCommand("sd needs a depth of 1 or more");
    PromptUnlessThinking();
}

// Pings that came while the engine thought on its own move, answered after it.
constexpr int MOST_PENDING_PINGS = 32;
char pendingPings[MOST_PENDING_PINGS][INPUT_WORD_SIZE];
int pendingPingCount = 0;

void Pong(const char* number) {
    std::printf("pong %s\n", number);
    std::fflush(stdout);
    Acknowledge("ping");
}

// "pong N" once the commands before it are done. While the engine thinks on
// its own move that is after the move, but the commands after the ping go
// on at once. Pondering and analysis answer at once.
void Ping() {
    int number = 0;
    if (!ParseInteger(CommandArgument(), &number)) return RefuseCommand("ping needs a number");
    if (Thinking() && !commandDeferred) {
        // More pings than that wait in the queue, with the lines after them.
        if (pendingPingCount == MOST_PENDING_PINGS) return HoldCommand();
        std::snprintf(pendingPings[pendingPingCount++], INPUT_WORD_SIZE, "%s", CommandArgument());
        return;
    }
    Pong(CommandArgument());
    PromptUnlessThinking();
}

// "WORD N": a setting that takes a whole number; refusal says what it takes.
void SetFromNumber(int (*apply)(int value), const char* refusal) {
    int value = 0;
    if (!ParseInteger(CommandArgument(), &value) || !apply(value)) return RefuseCommand(refusal);
    Acknowledge(commandWord);
    PromptUnlessThinking();
}

void Memory() {
    char refusal[48];
    std::snprintf(refusal, sizeof refusal, "memory needs 1 to %d megabytes", MAX_HASH_MEGABYTES);
    SetFromNumber(SetHashMegabytes, refusal);
}

// The table types of "egtpath", each with the setter of its folders.
// xboard sends its own Syzygy folder (Debian's xboard.conf names
// /EGT/Syzygy) to every engine at every start: a missing one is logged
// and changes nothing, while a missing Gaviota folder is refused.
struct TablebaseType {
    const char* name;
    int (*setFolders)(const char* folders);
    bool refuseMissingFolder;
};

constexpr TablebaseType tablebaseTypes[] = {{"gaviota", SetTablebaseFolders, true},
                                            {"syzygy", SetSyzygyFolders, false}};

// The type named so; nullptr for one that is not this engine's.
const TablebaseType* FindTablebaseType(const std::string& name) {
    for (const TablebaseType& type : tablebaseTypes) {
        if (name == type.name) return &type;
    }
    return nullptr;
}

// "egtpath TYPE PATHS": gaviota or syzygy folders; other types are ignored.
void Egtpath() {
    const char* argument = CommandArgument();
    const size_t typeLength = std::strcspn(argument, " \t");
    const char* folders = argument + typeLength + std::strspn(argument + typeLength, " \t");
    if (typeLength == 0 || *folders == 0) return RefuseCommand("egtpath needs a type and a path");
    const std::string name(argument, typeLength);
    const TablebaseType* type = FindTablebaseType(name);
    if (type == nullptr) {
        LogPrintf("< egtpath %s ignored\n", name.c_str());
    } else if (type->setFolders(folders)) {
        Acknowledge("egtpath");
    } else if (type->refuseMissingFolder) {
        return RefuseCommand("no such tablebase folder");
    } else {
        LogPrintf("< egtpath %s %s: no such folder, the tables stay as they were\n", type->name, folders);
    }
    PromptUnlessThinking();
}

void Cores() { SetFromNumber(SetThreads, "cores needs a number of threads the machine allows"); }

void Option() {
    HandleOption();
    PromptUnlessThinking();
}

void Time() {
    HandleTime();
    ShowPrompt();
}

// "undo" and "remove": a running search ends first.
void TakeBackCommand(void (*takeBack)()) {
    if (nGameMove > 0 && DeferWhileSearching(MoveNow)) return;
    takeBack();
}

void Undo() { TakeBackCommand(HandleUndo); }
void Remove() { TakeBackCommand(HandleRemove); }

void SetPost(int post) {
    if (Analyzing()) return Refuse();
    bPost = post;
    Acknowledge(commandWord);
    PromptIfIdle();
}

void Post() { SetPost(1); }
void Nopost() { SetPost(0); }

void Result() {
    if (Analyzing()) return NotHandledWhileBusy();
    StopThinkingOrPondering();
    HandleResult();
}

// A second "analyze" waits for the running analysis to end, and then
// starts it afresh, with every thread.
void Analyze() {
    if (Analyzing() && DeferWhileSearching(AbortSearch)) return;
    // A running think or ponder search ends without a move; analysis follows.
    StopThinkingOrPondering();
    StartAnalysing();
    SetAnalysisClock();
    // The helpers leave the table before it is cleared under a running search.
    StopHelpers();
    ClearHashTables();
    LogPrintf("< Finished analyze\n");
}

void Update() {
    if (Analyzing()) std::printf("update command not implemented\n");
    Acknowledge(".");
}

void SetPonder(int ponder) {
    bPonder = ponder;
    Acknowledge(commandWord);
    ShowPrompt();
}

void Hard() { SetPonder(1); }
void Easy() { SetPonder(0); }

void Computer() {
    bComputerOpponent = 1;
    Acknowledge("computer");
    ShowPrompt();
}

void NotSupported() {
    LogPrintf("< %s not supported\n", commandWord);
    PromptUnlessThinking();
}

// "variant fischerandom" starts a game of Chess960, "variant normal" one of
// standard chess, as "new" does; other variants are not this engine's.
void Variant() {
    const char* name = CommandArgument();
    const int chess960Game = std::strcmp(name, "fischerandom") == 0;
    if (!chess960Game && std::strcmp(name, "normal") != 0) return NotSupported();
    if (DeferWhileSearching(AbortSearch)) return;
    HandleVariant(chess960Game);
}

struct Command {
    const char* word;
    void (*handler)();
};

// Compared in this order, exactly and with case.
constexpr Command commands[] = {
    {"protover", Protover}, {"xboard", Xboard},     {"new", New},           {"setboard", Setboard},
    {"loadfen", Setboard},  {"perft", Perft},       {"eval", Eval},         {"quit", QuitEngine},
    {"exit", Exit},         {"go", Go},             {"force", Force},       {"white", White},
    {"black", Black},       {"playother", Playother}, {"?", MoveNowCommand},       {"hint", Hint},
    {"st", St},             {"sd", Sd},             {"level", Level},       {"time", Time},
    {"undo", Undo},         {"post", Post},         {"nopost", Nopost},     {"result", Result},
    {"analyze", Analyze},   {".", Update},          {"hard", Hard},         {"easy", Easy},
    {"computer", Computer}, {"otim", NotSupported}, {"remove", Remove}, {"ping", Ping},
    {"memory", Memory},     {"egtpath", Egtpath},   {"option", Option}, {"cores", Cores},
    {"random", NotSupported}, {"accepted", NotSupported}, {"rejected", NotSupported},
    {"variant", Variant}, {"usermove", NotSupported}, {"name", NotSupported}, {"ics", NotSupported},
    {"pause", NotSupported}, {"resume", NotSupported}, {"rating", NotSupported}, {"edit", NotSupported},
};

}  // namespace

void AnswerPendingPings() {
    for (int i = 0; i < pendingPingCount; ++i) Pong(pendingPings[i]);
    pendingPingCount = 0;
}

void HandleCommand(int deferred) {
    commandDeferred = deferred;
    LogPrintf("Handling Command %s\n", commandWord);
    for (const Command& command : commands) {
        if (std::strcmp(commandWord, command.word) == 0) return command.handler();
    }
    HandleMove(deferred);
}
