#include "tablebase/decode.h"

#include <gtest/gtest.h>
#include <lzf.h>
#include <lzma.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace egtb;
using Bytes = std::vector<uint8_t>;

// Scheme numbers as decodeBlock takes them; SchemeEncoder in fixtures.cpp uses the same ones.
constexpr int HUFFMAN = 1, LZF = 2, ZLIB = 3, LZMA86 = 4, RUN_LENGTH = 7, STORED = 9;

struct Decoded {
    int success;
    Bytes output;
};

// The length goes in as the expected size and comes back as the number of bytes decoded. A failed
// decode gives an empty output, whatever the buffer holds.
Decoded Decode(int scheme, const Bytes& input, int32_t expected) {
    int32_t length = expected;
    int success = decodeBlock(scheme, input.data(), int32_t(input.size()), &length);
    if (!success) return {0, {}};
    return {1, Bytes(blockDecodeBuffer, blockDecodeBuffer + length)};
}

// 253 is the escape: a second 253 makes it one literal 253, otherwise a count and a value follow.
// So 1, 253, 3, 9, 2 gives 1, 9, 9, 9, 2, and a count of zero gives nothing. The last case shows
// that even an empty run is refused once the expected 4 bytes are there.
TEST(RunLength, DecodesEscapesAndRuns) {
    struct Case {
        Bytes input;
        int32_t expected;
        int success;
        Bytes output;
    } cases[] = {
        {{253, 253}, 16, 1, {253}},
        {{253, 5, 7}, 16, 1, Bytes(5, 7)},
        {{253, 0, 7}, 16, 1, {}},
        {{1, 253, 3, 9, 2}, 16, 1, {1, 9, 9, 9, 2}},
        {{1, 2}, 16, 1, {1, 2}},  // shorter than expected: the caller decides
        {{253, 4, 7}, 4, 1, Bytes(4, 7)},
        {{1, 253}, 16, 0, {}},     // escape without a count
        {{253, 5}, 16, 0, {}},     // count without a value
        {{1, 2, 3}, 2, 0, {}},     // one byte too many
        {{253, 5, 7}, 4, 0, {}},   // a run past the expected size
        {{253, 4, 7, 253, 0, 1}, 4, 0, {}},
    };
    for (const auto& c : cases) {
        Decoded decoded = Decode(RUN_LENGTH, c.input, c.expected);
        EXPECT_EQ(decoded.success, c.success) << ::testing::PrintToString(c.input);
        if (c.success) {
            EXPECT_EQ(decoded.output, c.output) << ::testing::PrintToString(c.input);
        }
    }
}

TEST(Stored, CopiesUpToTheBufferSize) {
    Bytes full(DECODE_BUFFER_SIZE);
    // The factor 7 is odd, so the pattern passes through all 256 byte values before repeating, and
    // a shifted copy would show.
    for (size_t i = 0; i < full.size(); ++i) full[i] = uint8_t(i * 7);
    Decoded decoded = Decode(STORED, full, 16384);
    EXPECT_EQ(decoded.success, 1);
    EXPECT_EQ(decoded.output, full);
    full.push_back(0);
    EXPECT_EQ(Decode(STORED, full, 16384).success, 0);
}

// Writes a Huffman block: the symbol count, then bits least significant first.
struct HuffmanWriter {
    Bytes bytes;
    int bits = 0;
    explicit HuffmanWriter(uint32_t count)
        : bytes{uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)} {}
    void Bit(int bit) {
        if (bits % 8 == 0) bytes.push_back(0);
        bytes.back() |= uint8_t(bit << (bits % 8));
        ++bits;
    }
    void Leaf(uint8_t symbol) {
        Bit(1);
        for (int i = 0; i < 8; ++i) Bit((symbol >> i) & 1);
    }
};

TEST(Huffman, SingleLeafSpendsOneBitPerSymbol) {
    HuffmanWriter block(3);
    block.Leaf(0x2A);
    // The root is itself the leaf, so the path bits 0, 1, 0 carry no choice and each yields 0x2A.
    for (int i = 0; i < 3; ++i) block.Bit(i & 1);
    EXPECT_EQ(block.bits, 12);
    Decoded decoded = Decode(HUFFMAN, block.bytes, 16384);
    EXPECT_EQ(decoded.success, 1);
    EXPECT_EQ(decoded.output, Bytes(3, 0x2A));
    // Nine tree bits and seven symbols fill two bytes exactly; an eighth
    // symbol runs past the input.
    block.bytes[0] = 7;
    EXPECT_EQ(Decode(HUFFMAN, block.bytes, 16384).output, Bytes(7, 0x2A));
    block.bytes[0] = 8;
    EXPECT_EQ(Decode(HUFFMAN, block.bytes, 16384).success, 0);
}

TEST(Huffman, DecodesSymbolsByTheirPaths) {
    // Root: inner; first child a leaf 'a'; second child inner with 'b', 'c'.
    HuffmanWriter block(5);
    block.Bit(0);
    block.Leaf('a');
    block.Bit(0);
    block.Leaf('b');
    block.Leaf('c');
    // The codes are a = 0, b = 10 and c = 11, so the bits split into 0, 10, 11, 0, 10.
    for (int bit : {0, 1, 0, 1, 1, 0, 1, 0}) block.Bit(bit);  // a b c a b
    Decoded decoded = Decode(HUFFMAN, block.bytes, 16384);
    EXPECT_EQ(decoded.success, 1);
    EXPECT_EQ(decoded.output, (Bytes{'a', 'b', 'c', 'a', 'b'}));
}

TEST(Huffman, MalformedBlocksFail) {
    HuffmanWriter oversized(DECODE_BUFFER_SIZE + 1);
    oversized.Leaf(1);
    // Leaves more than enough input for the symbol bits, so the failure must come from the output
    // limit.
    oversized.bytes.resize(4 + DECODE_BUFFER_SIZE / 8 + 16, 0);
    EXPECT_EQ(Decode(HUFFMAN, oversized.bytes, 16384).success, 0);

    HuffmanWriter truncatedTree(1);
    truncatedTree.Bit(0);
    truncatedTree.Leaf(1);
    // The second child is absent. The zero padding bits read as further inner nodes until the
    // input ends.
    EXPECT_EQ(Decode(HUFFMAN, truncatedTree.bytes, 16384).success, 0);

    EXPECT_EQ(Decode(HUFFMAN, Bytes{1, 0, 0}, 16384).success, 0);

    // A chain of inner nodes, each with a leaf: 2k + 1 nodes.
    auto chain = [](int inner) {
        // A symbol count of zero leaves just the tree to be judged. 256 distinct symbols need 255
        // inner nodes, hence the limit of 511 nodes.
        HuffmanWriter block(0);
        for (int i = 0; i < inner; ++i) {
            block.Bit(0);
            block.Leaf(uint8_t(i));
        }
        block.Leaf(0);
        return block.bytes;
    };
    EXPECT_EQ(Decode(HUFFMAN, chain(255), 16384).success, 1);  // 511 nodes
    EXPECT_EQ(Decode(HUFFMAN, chain(256), 16384).success, 0);  // 513 nodes
}

Bytes SampleValues(size_t size) {
    std::mt19937 random(7);
    Bytes values(size);
    // About three quarters of the bytes are 0xE8, the x86 call opcode. That keeps the data
    // compressible and gives the x86 filter something to convert.
    for (auto& v : values) v = random() % 4 == 0 ? uint8_t(random()) : 0xE8;
    return values;
}

TEST(Libraries, ZlibAndLzfRoundTrip) {
    Bytes values = SampleValues(16384);
    Bytes zipped(compressBound(values.size()));
    uLongf zippedSize = zipped.size();
    ASSERT_EQ(compress(zipped.data(), &zippedSize, values.data(), values.size()), Z_OK);
    zipped.resize(zippedSize);
    EXPECT_EQ(Decode(ZLIB, zipped, 16384).output, values);
    // Damage in the middle is caught at the latest by the Adler-32 checksum that ends a zlib
    // stream.
    zipped[zipped.size() / 2] ^= 0x55;
    EXPECT_EQ(Decode(ZLIB, zipped, 16384).success, 0);

    Bytes packed(values.size() + 64);
    unsigned packedSize = lzf_compress(values.data(), unsigned(values.size()), packed.data(), unsigned(packed.size()));
    ASSERT_GT(packedSize, 0u);
    packed.resize(packedSize);
    EXPECT_EQ(Decode(LZF, packed, 16384).output, values);
    // The first 0xFF announces a long back reference, which needs a length byte and an offset
    // byte, but one byte follows.
    EXPECT_EQ(Decode(LZF, Bytes{0xFF, 0xFF}, 16384).success, 0);
}

// An LZMA86 block: filter flag, 5 property bytes, 8 unused bytes, raw LZMA.
Bytes Lzma86Block(const Bytes& values, bool x86) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_filter filters[3];
    int count = 0;
    // Filters run in array order when encoding, so the x86 conversion must come before LZMA, and
    // LZMA_VLI_UNKNOWN must end the list.
    if (x86) filters[count++] = {LZMA_FILTER_X86, nullptr};
    filters[count++] = {LZMA_FILTER_LZMA1, &options};
    filters[count] = {LZMA_VLI_UNKNOWN, nullptr};
    Bytes block(14, 0);
    block[0] = x86 ? 1 : 0;
    EXPECT_EQ(lzma_properties_encode(&filters[count - 1], block.data() + 1), LZMA_OK);
    Bytes out(values.size() * 2 + 1024);
    size_t outSize = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, values.data(), values.size(), out.data(), &outSize, out.size()),
              LZMA_OK);
    block.insert(block.end(), out.begin(), out.begin() + long(outSize));
    return block;
}

TEST(Libraries, Lzma86WithAndWithoutTheX86Filter) {
    Bytes values = SampleValues(16384);
    EXPECT_EQ(Decode(LZMA86, Lzma86Block(values, false), 16384).output, values);
    Bytes filtered = Lzma86Block(values, true);
    EXPECT_EQ(Decode(LZMA86, filtered, 16384).output, values);
    // Without the converter the filtered data does not come back.
    filtered[0] = 0;
    // The LZMA stream itself is intact, so decoding succeeds and merely leaves the call addresses
    // converted.
    Decoded raw = Decode(LZMA86, filtered, 16384);
    EXPECT_EQ(raw.success, 1);
    EXPECT_NE(raw.output, values);
    filtered[0] = 2;
    EXPECT_EQ(Decode(LZMA86, filtered, 16384).success, 0);
    EXPECT_EQ(Decode(LZMA86, Bytes(filtered.begin(), filtered.begin() + 13), 16384).success, 0);
    // Cut short: fewer bytes than expected is a failure.
    Bytes truncated = Lzma86Block(values, false);
    truncated.resize(truncated.size() / 2);
    EXPECT_EQ(Decode(LZMA86, truncated, 16384).success, 0);
}

// The library reads a control byte even when given no input at all.
TEST(Libraries, EmptyLzfBlockFailsWithoutBeingRead) {
    EXPECT_EQ(Decode(LZF, Bytes{}, 16384).success, 0);
}

#if defined(__SANITIZE_ADDRESS__)
#define BELVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BELVANE_ADDRESS_SANITIZER 1
#endif
#endif

// A damaged header may claim a dictionary of up to 4 GB; the block itself
// never needs more than the decode buffer, so decoding must not depend on
// getting that memory. The child process runs with 2 GB of address space.
TEST(Libraries, Lzma86HeaderDictionaryBeyondTheBlockNeedsNoMemory) {
#ifdef BELVANE_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
    Bytes values = SampleValues(16384);
    Bytes block = Lzma86Block(values, false);
    for (int i = 2; i <= 5; ++i) block[i] = 0xFF;  // properties bytes 1..4: dictionary size
    auto decodeWithTwoGigabytes = [&] {
        const rlimit limit = {rlim_t(1) << 31, rlim_t(1) << 31};
        setrlimit(RLIMIT_AS, &limit);
        std::exit(Decode(LZMA86, block, 16384).output == values ? 0 : 1);
    };
    EXPECT_EXIT(decodeWithTwoGigabytes(), ::testing::ExitedWithCode(0), "");
}

// The decoders that fill up to the expected size must not take a negative
// one for "unlimited": 70000 zeros would run past the decode buffer.
TEST(Schemes, NegativeExpectedSizeFails) {
    Bytes values = SampleValues(256);
    const struct {
        int scheme;
        Bytes block;
    } cases[] = {
        {LZMA86, Lzma86Block(Bytes(70000, 0), false)},
        {RUN_LENGTH, {}},
        {RUN_LENGTH, {253, 5, 7}},
        {STORED, values},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(c.scheme, c.block, -1).success, 0) << c.scheme;
        EXPECT_EQ(Decode(c.scheme, c.block, INT32_MIN).success, 0) << c.scheme;
    }
}

TEST(Schemes, WithoutDecoderFail) {
    for (int scheme : {0, 5, 6, 8, -1, 10}) EXPECT_EQ(Decode(scheme, Bytes(16, 0), 16).success, 0) << scheme;
}

}  // namespace
