#include "xboard/front_end.h"

#include "driver/input.h"
#include "driver/settings.h"
#include "xboard/commands.h"
#include "xboard/input.h"
#include "xboard/think.h"
#include "xboard/thinking.h"

namespace {

void HandleLine(const char* line, int deferred) {
    if (TakeCommandLine(line)) HandleCommand(deferred);
}

// Lines are read in pieces of at most 255 characters.
constexpr FrontEnd xboardFrontEnd = {
    {INPUT_LINE_SIZE, 1, nullptr},
    HandleLine,
    ThinkSequence,
    QuitEngine,
    [] {},
    [](const char* note) { Announce("%s", note); },
    [](const char* text) { Announce("tellusererror %s\n", text); },
    [](int) {},
    {ShowNewBest, [](const Move&, int) {}, ShowLines},
};

}  // namespace

const FrontEnd& XboardFrontEnd() { return xboardFrontEnd; }
