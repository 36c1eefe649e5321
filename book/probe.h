// The probe's parts: record trees, candidates and the weighted draw.
#pragma once

#include <cstdint>

// Record bytes: from byte = square | flags, to byte = square | playable mark.
constexpr uint8_t RECORD_SQUARE_MASK = 0x3F;
constexpr uint8_t RECORD_LAST_SIBLING = 0x40;
constexpr uint8_t RECORD_LEAF = 0x80;
constexpr uint8_t RECORD_PLAYABLE = 0x40;  // a to byte of this or more may be played

constexpr int BOOK_LINE_MAX = 200;   // moves of a line that a probe replays
constexpr int BOOK_PATH_MAX = 65536; // depth of the record tree that a walk follows
constexpr int BOOK_CANDIDATES_MAX = 100;

struct BookCandidate {
    uint8_t from;  // cells
    uint8_t to;
};

// The moves found by the last probe, in order of discovery.
extern BookCandidate bookCandidates[BOOK_CANDIDATES_MAX];
extern int bookCandidateCount;

// The candidate that r (0 ... 63) draws from count candidates: going round
// the list, r loses each one's weight (8, 4, 2, then 1 up to the 13th, 0
// later) until it is 0 or less.
int ChooseBookCandidate(int r, int count);
// BookProbe with its random number given.
void ProbeBookWithRandom(uint32_t random);
// The probe's random number, from the process clock.
uint32_t DrawBookRandom();
