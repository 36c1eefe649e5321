// Move ordering: history and killer tables.
#pragma once

void ClearHistory();
void ResetKillers(int keepMoves);
