// Block decompression: the read and decode buffers and one decoder per
// compression scheme.
#pragma once

#include <cstdint>

namespace egtb {

constexpr int READ_BUFFER_SIZE = 65536;
constexpr int DECODE_BUFFER_SIZE = 65536;

// One stored block as read from a file, and the decoded position values.
extern uint8_t blockReadBuffer[READ_BUFFER_SIZE];
extern uint8_t blockDecodeBuffer[DECODE_BUFFER_SIZE];

// Decodes input into blockDecodeBuffer with the scheme's decoder.
// outputLength holds the expected size on entry and the produced length on
// success. Returns 1 on success, 0 on failure (or a scheme without one).
int decodeBlock(int scheme, const uint8_t* input, int32_t inputLength, int32_t* outputLength);

}  // namespace egtb
