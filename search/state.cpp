// The search's global state, shared by its nodes, its iterations and the
// driver.
#include "search/node.h"
#include "search/search.h"

uint32_t nodeCount;
int nullMoveAllowed = 1;
PvLine rootLine;
PvLine previousLine;
int iterationScore = SCORE_NONE;
int previousScore = SCORE_NONE;
int rootFailedLow;
int rootFailedHigh;

int searchPly;
int qsPly;
int extensionBudget;
int reductionTotal;
MoveList moveLists[MAX_PLY + 1];
Move searchHistory[SEARCH_HISTORY_SIZE];
int searchHistoryCount;
uint32_t searchInitialKey;
