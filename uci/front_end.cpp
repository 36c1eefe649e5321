#include "uci/front_end.h"

#include "uci/commands.h"
#include "uci/input.h"
#include "uci/output.h"

namespace {

void HandleLine(const char* line, int deferred) {
    if (TakeUciLine(line)) UciCommand(deferred);
}

// A UCI engine never moves on its own: the front end asks with "go".
constexpr FrontEnd uciFrontEnd = {
    [](int longest) { InfoString("line longer than %d characters ignored", longest); },
    HandleLine,
    [] {},
    UciQuit,
    ReportTablebaseRoot,
    [](SearchWait) {},
    [](const char* text) { InfoString("%s", text); },
    UciIterationDone,
    {[](int score, int, const char* annotation) { UciNewBest(score, annotation); }, UciRootMove, UciLines},
};

}  // namespace

const FrontEnd& UciFrontEnd() { return uciFrontEnd; }
