// Block decoders: Huffman, run-length and stored of our own, LZF, zlib and
// LZMA86 through their libraries.
#include "tablebase/decode.h"

#include <lzf.h>
#include <lzma.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace egtb {

// Turns one compressed block into position values in blockDecodeBuffer. decodeBlock picks a
// decoder by scheme number, and the decoder reports the produced length only on success. The
// run-length and LZMA86 decoders are also limited by the expected size, the others only by the
// buffer, so a caller that needs an exact length has to compare it. The buffer and the Huffman
// tree are shared, so decodes must not overlap, and a result lasts only until the next call.
uint8_t blockReadBuffer[READ_BUFFER_SIZE];
uint8_t blockDecodeBuffer[DECODE_BUFFER_SIZE];

namespace {

constexpr int SCHEME_HUFFMAN = 1;
constexpr int SCHEME_LZF = 2;
constexpr int SCHEME_ZLIB = 3;
constexpr int SCHEME_LZMA86 = 4;
constexpr int SCHEME_RUN_LENGTH = 7;
constexpr int SCHEME_STORED = 9;

// Introduces a run. A literal 253 is stored as 253 253, so a run of length 253 cannot be
// expressed.
constexpr uint8_t RUN_ESCAPE = 253;
// A full binary tree with one leaf for each of the 256 byte values has 256 + 255 = 511 nodes, so
// 512 is enough unless symbols repeat.
constexpr int HUFFMAN_MAX_NODES = 512;
constexpr int LZMA86_HEADER_SIZE = 14;
constexpr int LZMA_PROPERTIES_SIZE = 5;

int DecodeStored(const uint8_t* input, int32_t inputLength, int32_t* outputLength) {
    if (inputLength > DECODE_BUFFER_SIZE) return 0;
    std::memcpy(blockDecodeBuffer, input, size_t(inputLength));
    *outputLength = inputLength;
    return 1;
}

// Copies plain bytes and expands escapes: 253 253 gives one 253, and 253 5 0 gives five zeros. The
// output may end up shorter than the expected size, which still counts as success.
int DecodeRunLength(const uint8_t* input, int32_t inputLength, int32_t* outputLength) {
    int32_t limit = *outputLength < DECODE_BUFFER_SIZE ? *outputLength : DECODE_BUFFER_SIZE;
    int32_t in = 0;
    int32_t out = 0;
    while (in < inputLength) {
        // Input left over once the limit is reached means the block does not match its expected
        // size.
        if (out >= limit) return 0;
        uint8_t b = input[in++];
        if (b != RUN_ESCAPE) {
            blockDecodeBuffer[out++] = b;
            continue;
        }
        if (in == inputLength) return 0;
        uint8_t count = input[in++];
        if (count == RUN_ESCAPE) {
            blockDecodeBuffer[out++] = RUN_ESCAPE;
            continue;
        }
        // An escape and a count without a value byte is a truncated run.
        if (in == inputLength) return 0;
        uint8_t value = input[in++];
        // The whole run is checked before it is written, because memset would otherwise run past
        // the limit.
        if (out + count > limit) return 0;
        std::memset(blockDecodeBuffer + out, value, count);
        out += count;
    }
    *outputLength = out;
    return 1;
}

// The Huffman bit stream: least significant bit first within each byte.
struct BitReader {
    const uint8_t* bytes;
    int64_t bitCount;
    // Counts bits, not bytes: position 10 is bit 2 of byte 1.
    int64_t position;
};

// Builds the value with the first bit read as its lowest bit. When too few bits remain it fails
// before touching the position or the value.
int ReadBits(BitReader& reader, int count, int* value) {
    if (reader.position + count > reader.bitCount) return 0;
    *value = 0;
    for (int i = 0; i < count; ++i, ++reader.position) {
        *value |= ((reader.bytes[reader.position >> 3] >> (reader.position & 7)) & 1) << i;
    }
    return 1;
}

struct HuffmanNode {
    int child[2];
    uint8_t symbol;
    bool leaf;
};

struct HuffmanTree {
    HuffmanNode nodes[HUFFMAN_MAX_NODES];
    int count;
};

// Static storage reused by each decode; resetting count is enough to start over, since a node is
// filled in as it is numbered.
HuffmanTree huffmanTree;

// Reads one subtree in preorder; returns its node number, or -1.
int ReadHuffmanNode(BitReader& reader, HuffmanTree& tree) {
    // Also bounds the recursion, as each call takes one node before it descends.
    if (tree.count == HUFFMAN_MAX_NODES) return -1;
    int number = tree.count++;
    HuffmanNode& node = tree.nodes[number];
    int bit;
    if (!ReadBits(reader, 1, &bit)) return -1;
    // A 1 bit marks a leaf followed by its 8-bit symbol; a 0 bit marks an inner node followed by
    // its two subtrees.
    if (bit == 1) {
        int symbol;
        if (!ReadBits(reader, 8, &symbol)) return -1;
        node = {{0, 0}, uint8_t(symbol), true};
        return number;
    }
    node = {{0, 0}, 0, false};
    int first = ReadHuffmanNode(reader, tree);
    if (first < 0) return -1;
    int second = ReadHuffmanNode(reader, tree);
    if (second < 0) return -1;
    tree.nodes[number].child[0] = first;
    tree.nodes[number].child[1] = second;
    return number;
}

// Layout: a 4-byte little-endian symbol count, the tree in preorder, then the codes. The count
// ends decoding, so padding bits in the last byte are never read as symbols.
int DecodeHuffman(const uint8_t* input, int32_t inputLength, int32_t* outputLength) {
    if (inputLength < 4) return 0;
    uint32_t count = uint32_t(input[0]) | uint32_t(input[1]) << 8 | uint32_t(input[2]) << 16 | uint32_t(input[3]) << 24;
    // Compared as unsigned, so a count with its top bit set is rejected instead of turning
    // negative.
    if (count > uint32_t(DECODE_BUFFER_SIZE)) return 0;
    BitReader reader = {input + 4, int64_t(inputLength - 4) * 8, 0};
    HuffmanTree& tree = huffmanTree;
    tree.count = 0;
    if (ReadHuffmanNode(reader, tree) < 0) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        int node = 0;
        // The test comes after the step, so a tree that is a single leaf still uses one bit per
        // symbol: its children are both 0, which leads back to the root.
        do {
            int bit;
            if (!ReadBits(reader, 1, &bit)) return 0;
            node = tree.nodes[node].child[bit];
        } while (!tree.nodes[node].leaf);
        blockDecodeBuffer[i] = tree.nodes[node].symbol;
    }
    *outputLength = int32_t(count);
    return 1;
}

int DecodeLzf(const uint8_t* input, int32_t inputLength, int32_t* outputLength) {
    unsigned int produced = lzf_decompress(input, unsigned(inputLength), blockDecodeBuffer, DECODE_BUFFER_SIZE);
    // lzf_decompress returns 0 both for corrupt data and for output that does not fit.
    if (produced == 0) return 0;
    *outputLength = int32_t(produced);
    return 1;
}

int DecodeZlib(const uint8_t* input, int32_t inputLength, int32_t* outputLength) {
    // In and out value for uncompress: the room available before the call, the bytes written after
    // it.
    uLongf produced = DECODE_BUFFER_SIZE;
    if (uncompress(blockDecodeBuffer, &produced, input, uLong(inputLength)) != Z_OK) return 0;
    *outputLength = int32_t(produced);
    return 1;
}

// LZMA86: byte 0 the x86 filter flag, bytes 1..5 the LZMA properties, bytes
// 6..13 unused, then the raw LZMA data. A block may end without an end
// marker, so the decoder is told the expected size and stops there; that
// also lets the x86 filter flush its last bytes.
int DecodeLzma86(const uint8_t* input, int32_t inputLength, int32_t* outputLength) {
    // The length test must come first, since input[0] may be read only if the header is there.
    if (inputLength < LZMA86_HEADER_SIZE || input[0] > 1) return 0;
    int32_t expected = *outputLength < DECODE_BUFFER_SIZE ? *outputLength : DECODE_BUFFER_SIZE;
    lzma_filter lzma1 = {LZMA_FILTER_LZMA1EXT, nullptr};
    if (lzma_properties_decode(&lzma1, nullptr, input + 1, LZMA_PROPERTIES_SIZE) != LZMA_OK) return 0;
    auto* options = static_cast<lzma_options_lzma*>(lzma1.options);
    // Accepts an end marker as well, so blocks with and without one both decode.
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    options->ext_size_low = uint32_t(expected);
    options->ext_size_high = 0;
    lzma_filter filters[3];
    int count = 0;
    // liblzma lists a chain in encoding order, so the x86 filter precedes LZMA, which has to be
    // last. The three slots hold both filters and the terminator.
    if (input[0] == 1) filters[count++] = {LZMA_FILTER_X86, nullptr};
    filters[count++] = lzma1;
    filters[count] = {LZMA_VLI_UNKNOWN, nullptr};
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret result = lzma_raw_decoder(&stream, filters);
    // lzma_properties_decode allocated the options with malloc; the decoder no longer needs them
    // once initialised, so they are freed before the result is tested.
    std::free(lzma1.options);
    if (result != LZMA_OK) return 0;
    stream.next_in = input + LZMA86_HEADER_SIZE;
    stream.avail_in = size_t(inputLength - LZMA86_HEADER_SIZE);
    stream.next_out = blockDecodeBuffer;
    stream.avail_out = size_t(expected);
    // All input is supplied at once, hence LZMA_FINISH. Truncated data ends the loop through an
    // error code once no progress is possible.
    do {
        result = lzma_code(&stream, LZMA_FINISH);
    } while (result == LZMA_OK && stream.avail_out > 0);
    int32_t produced = int32_t(stream.total_out);
    lzma_end(&stream);
    // The byte count alone decides success, so the final return code need not be LZMA_STREAM_END.
    if (produced != expected) return 0;
    *outputLength = produced;
    return 1;
}

}  // namespace

// On failure *outputLength keeps its entry value, but blockDecodeBuffer may already be partly
// overwritten.
int decodeBlock(int scheme, const uint8_t* input, int32_t inputLength, int32_t* outputLength) {
    switch (scheme) {
        case SCHEME_HUFFMAN:
            return DecodeHuffman(input, inputLength, outputLength);
        case SCHEME_LZF:
            return DecodeLzf(input, inputLength, outputLength);
        case SCHEME_ZLIB:
            return DecodeZlib(input, inputLength, outputLength);
        case SCHEME_LZMA86:
            return DecodeLzma86(input, inputLength, outputLength);
        case SCHEME_RUN_LENGTH:
            return DecodeRunLength(input, inputLength, outputLength);
        case SCHEME_STORED:
            return DecodeStored(input, inputLength, outputLength);
        default:
            return 0;
    }
}

}  // namespace egtb
