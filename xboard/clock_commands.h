// "level", "st", "sd" and "time": the xboard dialect's time controls.
#pragma once

void HandleLevel();
// "st SECONDS" (decimals allowed): a fixed time a move until the next
// "level"; "st 0" leaves each move's length to "time". Returns 0, changing
// nothing, when the argument is no time of 0 or more.
int HandleMoveTime();
// "sd DEPTH": the deepest iteration until "new" or the next "sd". Returns 0,
// changing nothing, when the argument is no whole number of 1 or more.
int HandleDepthLimit();
void HandleTime();
