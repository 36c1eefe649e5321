/*
 * Supplies the tablebase tests with reference values, table files and positions. RealTableBytes
 * decodes installed tables with zlib alone; WriteReencodedTables sends those values through
 * CompressedTable and an encoder picked by SchemeEncoder, then writes the result to disk.
 * CompressedTable and UniformTable share BuildCompressedFile, which lays out the header, the
 * offsets and the blocks. On the position side, ParsePlacement turns FEN text into terminated
 * piece lists, ExchangeColours mirrors them and Probe hands them to the engine. Failures in
 * reading or encoding are thrown as runtime_error.
 */
#include "fixtures.h"

#include <lzf.h>
#include <lzma.h>
#include <zlib.h>

#include <queue>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "tablebase/catalogue.h"

namespace tbtest {

namespace {

// Assembles the word lowest byte first, whatever the host's byte order. The caller must make sure
// that four bytes exist from at onwards.
uint32_t ReadWord(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// Overwrites four bytes in place, lowest first, and does not grow the vector, so the space must
// already be there.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(word >> (8 * i));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot open " + path);
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
    std::fclose(file);
    return bytes;
}

}  // namespace

// Scans the catalogue up to the entry whose name is null. The result counts the positions of one
// side to move, so a whole table holds twice as many values.
int32_t MaxIndexOf(const std::string& name) {
    for (int id = 0; egtb::endgameCatalogue[id].name != nullptr; ++id) {
        if (name == egtb::endgameCatalogue[id].name) return egtb::endgameCatalogue[id].maxIndex;
    }
    throw std::runtime_error("no endgame " + name);
}

std::string RealFolder(int scheme) { return std::string(REAL_ROOT) + "/gtb" + std::to_string(scheme); }

// Each table is decoded once per process and kept in a static map. References into a std::map
// survive later insertions, so callers may hold one while asking for other tables.
const std::vector<uint8_t>& RealTableBytes(const std::string& name) {
    static std::map<std::string, std::vector<uint8_t>> tables;
    auto found = tables.find(name);
    if (found != tables.end()) return found->second;
    std::vector<uint8_t> file = ReadFile(RealFolder(3) + "/" + name + ".gtb.cp3");
    // The word at 32 tells where the offset table ends, and that table starts at byte 40 with four
    // bytes per entry. An end of 60 gives (60 - 40) / 4 = 5 offsets, which bound 4 blocks.
    uint32_t count = (ReadWord(file, 32) - 40) / 4;
    std::vector<uint8_t> values;
    for (uint32_t k = 0; k + 1 < count; ++k) {
        // The extra 1 steps over the byte that precedes the encoded data of each block.
        uint32_t start = ReadWord(file, 40 + 4 * k) + 1;
        uint32_t end = ReadWord(file, 44 + 4 * k);
        uint8_t block[egtb::BLOCK_POSITIONS];
        // On entry this is the room in block, on return the number of bytes written, which is
        // smaller for a side's short last block.
        uLongf produced = sizeof block;
        if (uncompress(block, &produced, file.data() + start, end - start) != Z_OK) {
            throw std::runtime_error("bad block in " + name);
        }
        values.insert(values.end(), block, block + produced);
    }
    if (values.size() != 2 * size_t(MaxIndexOf(name))) throw std::runtime_error("wrong size of " + name);
    return tables[name] = values;
}

TempFolder::TempFolder() {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/belvane-egtb-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    path = pattern;
}

TempFolder::~TempFolder() { std::filesystem::remove_all(path); }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Writes 253, count, value for a long run and 253, 253 for a literal 253. Runs stop at 252, so a
// count byte can never be mistaken for the second half of that pair.
std::vector<uint8_t> RunLengthEncode(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < size) {
        size_t run = 1;
        while (i + run < size && run < 252 && data[i + run] == data[i]) ++run;
        // An escaped run takes three bytes, so it saves space only from four equal values on. Five
        // sevens become 253, 5, 7, while three sevens stay as they are.
        if (run >= 4) {
            out.insert(out.end(), {253, uint8_t(run), data[i]});
        } else if (data[i] == 253) {
            out.insert(out.end(), {253, 253});
            // Only one value has been written here, so the rest of a short run must be visited
            // again.
            run = 1;
        } else {
            out.push_back(data[i]);
            run = 1;
        }
        i += run;
    }
    return out;
}

std::vector<uint8_t> StoreUnchanged(const uint8_t* data, size_t size) { return {data, data + size}; }

std::vector<uint8_t> ZlibEncode(const uint8_t* data, size_t size) {
    uLongf length = compressBound(uLong(size));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, data, uLong(size), 9) != Z_OK) throw std::runtime_error("zlib failed");
    out.resize(length);
    return out;
}

std::vector<uint8_t> LzfEncode(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(size + size / 16 + 64);
    // lzf_compress returns 0 when the result does not fit the output, hence the slack added for
    // data that does not shrink.
    unsigned int length = lzf_compress(data, unsigned(size), out.data(), unsigned(out.size()));
    if (length == 0) throw std::runtime_error("lzf failed");
    out.resize(length);
    return out;
}

std::vector<uint8_t> Lzma86Encode(const uint8_t* data, size_t size) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Byte 0 stays 0 for no filter, bytes 1 to 5 take the properties, bytes 6 to 13 the unpacked
    // size, and the raw stream starts at 14.
    std::vector<uint8_t> out(14 + size + size / 2 + 1024, 0);
    uint32_t propertiesSize = 0;
    if (lzma_properties_size(&propertiesSize, filters) != LZMA_OK || propertiesSize != 5 ||
        lzma_properties_encode(filters, out.data() + 1) != LZMA_OK) {
        throw std::runtime_error("lzma properties failed");
    }
    for (int i = 0; i < 8; ++i) out[6 + i] = uint8_t(uint64_t(size) >> (8 * i));
    // The encoder appends at position and moves it forward, so it ends as the length of the whole
    // block, header included.
    size_t position = 14;
    if (lzma_raw_buffer_encode(filters, nullptr, data, size, out.data(), &position, out.size()) != LZMA_OK) {
        throw std::runtime_error("lzma failed");
    }
    out.resize(position);
    return out;
}

namespace {

// Children are indices into the node vector rather than pointers, so they stay valid when the
// vector grows. They have a meaning only in inner nodes.
struct HuffmanNode {
    int64_t count;
    int symbol;  // -1 for an inner node
    int first;
    int second;
};

// Appends bits least significant first.
struct BitWriter {
    std::vector<uint8_t>& out;
    // Counts from the start of out, so it must agree with the bytes already there. Each multiple
    // of 8 opens a new byte.
    size_t bit = 0;
    void Put(int value) {
        if (bit % 8 == 0) out.push_back(0);
        if (value) out.back() |= uint8_t(1 << (bit % 8));
        ++bit;
    }
};

// Writes the tree in preorder, a 1 and eight symbol bits for a leaf, a 0 and then both subtrees
// for an inner node. The path walked so far becomes the code of each leaf reached.
void WriteTree(const std::vector<HuffmanNode>& nodes, int node, BitWriter& bits, std::string path,
               std::vector<std::string>& codes) {
    if (nodes[node].symbol >= 0) {
        bits.Put(1);
        for (int i = 0; i < 8; ++i) bits.Put((nodes[node].symbol >> i) & 1);
        codes[nodes[node].symbol] = path.empty() ? "0" : path;  // a lone leaf still spends a bit
        return;
    }
    bits.Put(0);
    WriteTree(nodes, nodes[node].first, bits, path + "0", codes);
    WriteTree(nodes, nodes[node].second, bits, path + "1", codes);
}

}  // namespace

// The block is a four-byte symbol count, the tree, then the codes. For "aaab", b is rarer and
// becomes the first child, so b is 0 and a is 1: 19 tree bits and 4 code bits make 3 bytes after
// the count.
std::vector<uint8_t> HuffmanEncode(const uint8_t* data, size_t size) {
    std::vector<HuffmanNode> nodes;
    // priority_queue keeps its greatest element on top, so the reversed comparison brings up the
    // smallest count. Ties go to the lower index, which makes the tree reproducible. A node must
    // be in the vector before its index is queued, as the comparison looks it up.
    auto later = [&](int a, int b) {
        return nodes[a].count > nodes[b].count || (nodes[a].count == nodes[b].count && a > b);
    };
    std::priority_queue<int, std::vector<int>, decltype(later)> queue(later);
    int64_t counts[256] = {};
    for (size_t i = 0; i < size; ++i) ++counts[data[i]];
    for (int symbol = 0; symbol < 256; ++symbol) {
        if (counts[symbol] == 0) continue;
        nodes.push_back({counts[symbol], symbol, 0, 0});
        queue.push(int(nodes.size()) - 1);
    }
    // Empty input gets one dummy leaf, so that a root exists for queue.top() below.
    if (nodes.empty()) nodes.push_back({0, 0, 0, 0}), queue.push(0);
    while (queue.size() > 1) {
        int first = queue.top();
        queue.pop();
        int second = queue.top();
        queue.pop();
        nodes.push_back({nodes[first].count + nodes[second].count, -1, first, second});
        queue.push(int(nodes.size()) - 1);
    }
    std::vector<uint8_t> out(4);
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(uint32_t(size) >> (8 * i));
    // Bit 32 is the first one after the four count bytes.
    BitWriter bits{out, 32};
    std::vector<std::string> codes(256);
    WriteTree(nodes, queue.top(), bits, "", codes);
    for (size_t i = 0; i < size; ++i) {
        for (char c : codes[data[i]]) bits.Put(c == '1');
    }
    return out;
}

// Scheme 9 and any number not listed get the unchanged copy. Scheme 0 files have no blocks, and
// WriteReencodedTables handles them without coming here.
std::vector<uint8_t> (*SchemeEncoder(int scheme))(const uint8_t*, size_t) {
    switch (scheme) {
        case 1: return HuffmanEncode;
        case 2: return LzfEncode;
        case 3: return ZlibEncode;
        case 4: return Lzma86Encode;
        case 7: return RunLengthEncode;
        default: return StoreUnchanged;
    }
}

namespace {

// Builds a compressed file; block(side, first, length) gives the encoded
// bytes of each block.
template <typename EncodeBlock>
std::vector<uint8_t> BuildCompressedFile(int32_t maxIndex, EncodeBlock block) {
    // Rounds up: 16384 positions need one block per side, 16385 need two.
    int32_t blocksPerSide = (maxIndex - 1) / egtb::BLOCK_POSITIONS + 1;
    int32_t blocks = 2 * blocksPerSide;
    // There is one offset more than there are blocks, because each block ends where the next
    // offset points.
    uint32_t dataStart = 40 + 4 * uint32_t(blocks + 1);
    std::vector<uint8_t> file(dataStart, 0);
    PutWord(file, 32, dataStart);
    file.reserve(size_t(blocks) * 256);
    for (int32_t k = 0; k < blocks; ++k) {
        int32_t side = k / blocksPerSide;
        int32_t first = (k % blocksPerSide) * egtb::BLOCK_POSITIONS;
        // Blocks do not span the two sides, so the last block of each side may be short.
        int32_t length = std::min(egtb::BLOCK_POSITIONS, maxIndex - first);
        PutWord(file, 40 + 4 * k, uint32_t(file.size()));
        // The reference binds either to a returned temporary, whose life it extends, or to a
        // vector owned by the caller, which is then not copied.
        const std::vector<uint8_t>& encoded = block(side, first, length);
        file.push_back(0);
        file.insert(file.end(), encoded.begin(), encoded.end());
    }
    // This closing offset marks the end of the last block.
    PutWord(file, 40 + 4 * blocks, uint32_t(file.size()));
    return file;
}

}  // namespace

std::vector<uint8_t> CompressedTable(const std::vector<uint8_t>& values, int32_t maxIndex,
                                     std::vector<uint8_t> (*encode)(const uint8_t*, size_t)) {
    return BuildCompressedFile(maxIndex, [&](int32_t side, int32_t first, int32_t length) {
        // Black's values follow all of White's, so values must hold 2 * maxIndex bytes. The cast
        // makes the product a size_t.
        return encode(values.data() + side * size_t(maxIndex) + first, size_t(length));
    });
}

// With one value throughout, blocks differ only in length, so encoding a full block and a last
// block once is enough for a table of any size.
std::vector<uint8_t> UniformTable(int32_t maxIndex, uint8_t value,
                                  std::vector<uint8_t> (*encode)(const uint8_t*, size_t)) {
    const std::vector<uint8_t> fullBlock(egtb::BLOCK_POSITIONS, value);
    const std::vector<uint8_t> full = encode(fullBlock.data(), fullBlock.size());
    // Subtracting 1 first keeps an exact multiple at a full block: 32768 gives 16384 and not 0,
    // while 40000 gives 40000 - 32768 = 7232.
    const int32_t lastLength = maxIndex - (maxIndex - 1) / egtb::BLOCK_POSITIONS * egtb::BLOCK_POSITIONS;
    const std::vector<uint8_t> last = encode(fullBlock.data(), size_t(lastLength));
    return BuildCompressedFile(maxIndex, [&](int32_t, int32_t, int32_t length) -> const std::vector<uint8_t>& {
        return length == egtb::BLOCK_POSITIONS ? full : last;
    });
}
void WriteReencodedTables(const std::string& folder, int scheme) {
    for (const char* name : REAL_ENDGAMES) {
        const std::vector<uint8_t>& values = RealTableBytes(name);
        std::string path = folder + "/" + name + egtb::FileSuffix(scheme);
        if (scheme == 0) {
            WriteBytes(path, values);
        } else {
            WriteBytes(path, CompressedTable(values, MaxIndexOf(name), SchemeEncoder(scheme)));
        }
    }
}

// Numbers squares from a1 = 0 to h8 = 63; e3 is 4 + 8 * 2 = 20.
int Square(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

ProbePosition ParsePlacement(const char* fen) {
    ProbePosition position;
    int whiteCount = 0;
    int blackCount = 0;
    // FEN lists the eighth rank first, so the rank counts down from 7.
    int rank = 7;
    int file = 0;
    const char* c = fen;
    for (; *c != ' ' && *c != '\0'; ++c) {
        if (*c == '/') {
            --rank;
            file = 0;
        } else if (*c >= '1' && *c <= '8') {
            file += *c - '0';
        } else {
            const char* letter = std::strchr("pnbrqk", std::tolower(*c));
            // Codes follow the order of the letters, from 1 for a pawn to 6 for a king. The text
            // may hold only these letters, digits and slashes.
            uint8_t code = uint8_t(letter - "pnbrqk" + 1);
            if (std::isupper(*c)) {
                position.whiteSquares[whiteCount] = file + 8 * rank;
                position.whitePieces[whiteCount++] = code;
            } else {
                position.blackSquares[blackCount] = file + 8 * rank;
                position.blackPieces[blackCount++] = code;
            }
            ++file;
        }
    }
    // The probe receives no counts, so these entries mark the end of each list.
    position.whiteSquares[whiteCount] = egtb::NO_SQUARE;
    position.whitePieces[whiteCount] = egtb::PC_NONE;
    position.blackSquares[blackCount] = egtb::NO_SQUARE;
    position.blackPieces[blackCount] = egtb::PC_NONE;
    // The defaults stand for fields the text leaves out. Castling is read only to reach the
    // en-passant field behind it.
    char side[8] = "w";
    char castling[8] = "-";
    char ep[8] = "-";
    std::sscanf(c, "%7s %7s %7s", side, castling, ep);
    position.sideToMove = side[0] == 'b' ? 1 : 0;
    position.epSquare = ep[0] == '-' ? egtb::NO_SQUARE : Square(ep);
    return position;
}

ProbeOutcome Probe(const ProbePosition& p, int probeType) {
    ProbeOutcome outcome;
    outcome.success = egtbProbePosition(p.sideToMove, p.epSquare, p.whiteSquares, p.blackSquares, p.whitePieces,
                                        p.blackPieces, probeType, &outcome.info, &outcome.plies);
    return outcome;
}

ProbePosition ExchangeColours(const ProbePosition& p) {
    ProbePosition e = p;
    for (int i = 0; i < egtb::MAX_SIDE_PIECES + 2; ++i) {
        // XOR with 56 flips the rank and keeps the file, so e4 (28) becomes e5 (36). NO_SQUARE
        // must pass unchanged, or the list would lose its end mark.
        e.whiteSquares[i] = p.blackSquares[i] == egtb::NO_SQUARE ? egtb::NO_SQUARE : p.blackSquares[i] ^ 56;
        e.blackSquares[i] = p.whiteSquares[i] == egtb::NO_SQUARE ? egtb::NO_SQUARE : p.whiteSquares[i] ^ 56;
        e.whitePieces[i] = p.blackPieces[i];
        e.blackPieces[i] = p.whitePieces[i];
    }
    e.sideToMove = p.sideToMove ^ 1;
    e.epSquare = p.epSquare == egtb::NO_SQUARE ? egtb::NO_SQUARE : p.epSquare ^ 56;
    return e;
}

ProbeOutcome Probe(const char* fen, int probeType) { return Probe(ParsePlacement(fen), probeType); }

}  // namespace tbtest
