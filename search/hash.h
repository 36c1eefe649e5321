// Transposition table and evaluation cache.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int HASH_UPPER = 0x10;
constexpr int HASH_LOWER = 0x20;
constexpr int HASH_EXACT = 0x40;

extern uint16_t hashAge;

// Allocates both tables for hashsize entries; returns the table or null.
void* AllocateHashTables();
void ClearHashTables();
void FreeHashTables();
