// Fuzz target: the tablebase block decoders on arbitrary blocks.
// Input: one byte choosing the scheme, four bytes of expected size
// (little-endian, any 32-bit value), then the block given to the decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "tablebase/decode.h"

namespace {

constexpr int SCHEMES[] = {1, 2, 3, 4, 7, 9};
constexpr size_t SCHEME_COUNT = sizeof SCHEMES / sizeof SCHEMES[0];
constexpr size_t PREFIX_SIZE = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < PREFIX_SIZE || size - PREFIX_SIZE > size_t(INT32_MAX)) return 0;
    int scheme = SCHEMES[data[0] % SCHEME_COUNT];
    uint32_t expected = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
    // A copy of exactly the block's size, so that any read past it is
    // caught; never a null pointer, which the engine never passes either.
    size_t blockSize = size - PREFIX_SIZE;
    std::unique_ptr<uint8_t[]> block(new uint8_t[blockSize]);
    std::memcpy(block.get(), data + PREFIX_SIZE, blockSize);
    int32_t length = int32_t(expected);
    int success = egtb::decodeBlock(scheme, block.get(), int32_t(blockSize), &length);
    if (success) FUZZ_REQUIRE(length >= 0 && length <= egtb::DECODE_BUFFER_SIZE);
    return 0;
}
