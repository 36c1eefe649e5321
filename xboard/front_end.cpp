/*
 * Binds the xboard dialect to the driver through one constant table of functions, which
 * XboardFrontEnd hands out by reference.
 */
#include "xboard/front_end.h"

#include "driver/input.h"
#include "driver/settings.h"
#include "xboard/commands.h"
#include "xboard/input.h"
#include "xboard/think.h"
#include "xboard/thinking.h"

namespace {

// TakeCommandLine goes first because HandleCommand works on the stored line and its first word,
// not on an argument.
void HandleLine(const char* line, int deferred) {
    if (TakeCommandLine(line)) HandleCommand(deferred);
}

// Said again before every line the wait reads.
void AnnounceWait(SearchWait reason) {
    if (reason == WAIT_NO_LEGAL_MOVE) Announce("<no legal moves ... waiting for command>\n");
    if (reason == WAIT_DEEPEST_ITERATION) Announce("<max search depth reached ... waiting for command>\n");
}

// Entries are matched by position, so their order must follow FrontEnd's members; empty functions
// fill the places where xboard prints nothing.
constexpr FrontEnd xboardFrontEnd = {
    [](int longest) { Announce("Error (line longer than %d characters): ignored\n", longest); },
    HandleLine,
    ThinkSequence,
    QuitEngine,
    [] {},
    AnnounceWait,
    [](const char* text) { Announce("tellusererror %s\n", text); },
    [](int) {},
    {ShowNewBest, [](const Move&, int) {}, ShowLines},
};

}  // namespace

const FrontEnd& XboardFrontEnd() { return xboardFrontEnd; }
