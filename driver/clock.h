// Time control: "level", "time" and the search's time test.
#pragma once

void HandleLevel();
void HandleTime();
// 1 while the search may go on, 0 when it must stop.
int TimeLeftToThink();
