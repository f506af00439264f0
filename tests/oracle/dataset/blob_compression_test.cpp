#include "oracle/dataset/blob_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "oracle/dataset/adaptive_huffman.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::string Compress(const std::string& plain) {
  TStringStream source(plain), dest;
  CompressBlob(source, dest);
  return dest.DataString();
}

std::string Decompress(const std::string& code) {
  TStringStream source(code), dest;
  DecompressBlob(source, dest);
  EXPECT_EQ(source.Position(), source.Size()) << "the code is used to its last byte";
  return dest.DataString();
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = char(gen());
  return s;
}

// Words from a small vocabulary: matches of every length and distance.
std::string Text(size_t size, unsigned seed) {
  static const char* const words[] = {"record ", "set ",     "field ", "value ",     "the ",
                                      "BLOB ",   "session ", "query ", "commit\r\n", "of "};
  std::mt19937 gen(seed);
  std::string s;
  while (s.size() < size) s += words[gen() % 10];
  s.resize(size);
  return s;
}

// Bytes with geometrically falling frequencies: drives the adaptive code deep and through
// many rebuilds of the tree.
std::string Skewed(size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::geometric_distribution<int> dist(0.35);
  std::string s(size, '\0');
  for (auto& c : s) c = char(dist(gen) % 256);
  return s;
}

// Bytes whose upper half falls off geometrically, from the generator's bits alone (the standard
// distributions differ between libraries).
std::string Falling(size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = char(std::countr_zero(gen() | 0x8000u) * 16 + gen() % 16);
  return s;
}

std::uint64_t Fnv1a(const std::string& s) {
  std::uint64_t h = 14695981039346656037u;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211u;
  return h;
}

std::string Repeated(size_t size, const std::string& unit) {
  std::string s;
  while (s.size() < size) s += unit;
  s.resize(size);
  return s;
}

TEST(BlobCompression, CodesSmallInputsAsTheRulesGive) {
  // The first symbols use the starting tree, in which node k's parent is 314 + k / 2 and a node
  // of odd number sends a 1: 'A' is 111001101, byte 0 is 110001100, the 60-byte match symbol
  // 313 is 11000101. After one 'A' its leaf has moved to node 313, so the next 'A' is sent as
  // 11000101. Sixty spaces match the initial spaces 60 bytes back: distance 59, whose upper
  // bits 0 have the code 000, followed by 111011.
  struct Case {
    std::string plain;
    Bytes code;
  } cases[] = {
      {"", {0, 0, 0, 0}},
      {"A", {1, 0, 0, 0, 0xE6, 0x80}},
      {std::string(1, '\0'), {1, 0, 0, 0, 0xC6, 0x00}},
      {"AA", {2, 0, 0, 0, 0xE6, 0xE2, 0x80}},
      {std::string(60, ' '), {60, 0, 0, 0, 0xC5, 0x1D, 0x80}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Compress(c.plain), Str(c.code)) << c.plain.size() << " bytes";
    EXPECT_EQ(Decompress(Str(c.code)), c.plain) << c.plain.size() << " bytes";
  }
}

// Round trips cannot see the coder and the decoder drift from the format together. Long codes
// reach the tree updates that the hand-worked first bits above do not; their digests were taken
// from the codec before its tree update and decoding were reworked for speed.
TEST(BlobCompression, KeepsTheFormatOfLongCodes) {
  struct Case {
    const char* name;
    std::string plain;
    size_t size;
    std::uint64_t digest;  // FNV-1a of the code
  } cases[] = {
      {"random", RandomBytes(100'000, 1), 100'177, 0x5A768A80F04953F1},
      {"text", Text(100'000, 2), 14'432, 0xAF19594299F9CC21},
      {"falling", Falling(100'000, 3), 76'675, 0x36C0EE2E7A0F040E},
  };
  for (const auto& c : cases) {
    const std::string code = Compress(c.plain);
    EXPECT_EQ(code.size(), c.size) << c.name;
    EXPECT_EQ(Fnv1a(code), c.digest) << c.name;
    EXPECT_EQ(Decompress(code), c.plain) << c.name;
  }
}

TEST(BlobCompression, RoundTripsEveryKindAndSize) {
  const size_t sizes[] = {1, 2, 3, 59, 60, 61, 4035, 4036, 4095, 4096, 4097, 8193};
  for (size_t size : sizes) {
    const std::string inputs[] = {
        RandomBytes(size, unsigned(size)), Text(size, unsigned(size)),
        Skewed(size, unsigned(size)),      std::string(size, ' '),
        std::string(size, '\0'),           Repeated(size, "\xFF\x00\x80")};
    for (size_t kind = 0; kind < std::size(inputs); ++kind) {
      const std::string code = Compress(inputs[kind]);
      ASSERT_EQ(Decompress(code), inputs[kind]) << "size " << size << " kind " << kind;
    }
  }
}

TEST(BlobCompression, RoundTripsLargeInputs) {
  struct Case {
    const char* name;
    std::string plain;
    double most;  // code size over plain size
  } cases[] = {
      {"random", RandomBytes(100'000, 1), 1.01},
      {"text", Text(100'000, 2), 0.2},
      {"skewed", Skewed(150'000, 3), 0.5},
      {"period 7", Repeated(100'000, "abcdefg"), 0.03},
      // A period longer than the window: no match reaches it, only its short repeats.
      {"period 5000", Repeated(100'000, RandomBytes(5000, 4)), 1.01},
      {"runs", Repeated(100'000, std::string(300, 'x') + std::string(200, 'y') + "z"), 0.03},
  };
  for (const auto& c : cases) {
    const std::string code = Compress(c.plain);
    EXPECT_LE(double(code.size()), c.most * double(c.plain.size())) << c.name;
    EXPECT_EQ(Decompress(code), c.plain) << c.name;
  }
}

TEST(BlobCompression, SpacesMatchTheInitialWindow) {
  const std::string code = Compress(std::string(10'000, ' '));
  // 167 matches of 60 bytes, each a few bits.
  EXPECT_LT(code.size(), 300u);
  EXPECT_EQ(Decompress(code), std::string(10'000, ' '));
}

// A Huffman tree is deepest when its weights grow like the Fibonacci numbers. The never-sent
// symbols keep weight 1 and sit in a subtree of their own at the bottom; above it a chain of
// symbols, each about as heavy as all below it, pushes that subtree down within the frequency
// limit. Each never-sent symbol is then sent once: from the bottom of the tree.
TEST(BlobCompression, DeepHuffmanCodesTravelWhole) {
  struct Case {
    const char* name;
    double base;  // the weight the chain starts from
    int chain;    // its length
  } cases[] = {
      {"within the frequency limit", 360, 9},
      // Rebuilt with halved weights on the way, the never-sent ones staying at 1.
      {"across rebuilds", 450, 10},
  };
  for (const auto& c : cases) {
    std::vector<int> symbols;
    double weight = c.base, next = c.base;
    for (int i = 0; i < c.chain; ++i) {
      symbols.insert(symbols.end(), std::size_t(weight), 300 + i);
      weight = std::exchange(next, weight + next);
    }
    for (int symbol = 0; symbol < 290; ++symbol) symbols.push_back(symbol);

    std::vector<std::uint8_t> code;
    lzhuf::BitWriter out(code);
    auto encoder = std::make_unique<lzhuf::AdaptiveHuffman<false>>();
    int longest = 0;
    for (int symbol : symbols) longest = std::max(longest, encoder->Send(symbol, out));
    out.Flush();
    EXPECT_GE(longest, 17) << c.name;

    lzhuf::BitReader in(code.data(), code.size());
    auto decoder = std::make_unique<lzhuf::AdaptiveHuffman<true>>();
    for (std::size_t i = 0; i < symbols.size(); ++i)
      ASSERT_EQ(decoder->Receive(in), symbols[i]) << c.name << ", symbol " << i;
    EXPECT_EQ(in.BytesUsed(), code.size()) << c.name;
  }
}

TEST(BlobCompression, UsesTheStreamsFromTheirPositions) {
  const std::string plain = Text(5000, 7);
  const std::string code = Compress(plain);

  TStringStream source("head" + plain);
  source.SetPosition(4);
  TStringStream dest("kept" + std::string(20'000, '!'));
  dest.SetPosition(4);
  CompressBlob(source, dest);
  EXPECT_EQ(source.Position(), source.Size());
  // Dest ends right after the code, what stood behind it is cut.
  EXPECT_EQ(dest.DataString(), "kept" + code);
  EXPECT_EQ(dest.Position(), dest.Size());

  TStringStream packed("xy" + code + "tail");
  packed.SetPosition(2);
  TStringStream out("abc" + std::string(6000, '-'));
  out.SetPosition(3);
  DecompressBlob(packed, out);
  EXPECT_EQ(packed.Position(), 2 + std::int64_t(code.size()));
  EXPECT_EQ(out.Position(), 3 + std::int64_t(plain.size()));
  EXPECT_EQ(out.DataString(), "abc" + plain + std::string(1000, '-'));

  // A source positioned at its end is empty.
  TStringStream at_end("abc");
  at_end.Seek(0, soEnd);
  TMemoryStream empty_code;
  CompressBlob(at_end, empty_code);
  EXPECT_EQ(TStringStream(std::string(4, '\0')).DataString(),
            std::string(empty_code.Memory(), empty_code.Size()));
}

std::string WithLength(std::string code, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) code[i] = char(length >> (8 * i));
  return code;
}

TEST(BlobCompression, DamagedCodeRaisesReadError) {
  const std::string text = Compress(Text(10'000, 5));
  const std::string spaces = Compress(std::string(60, ' '));
  struct Case {
    const char* name;
    std::string code;
  } cases[] = {
      {"no length", ""},
      {"short length", std::string("\x01\x00\x00", 3)},
      {"length without code", std::string("\x01\x00\x00\x00", 4)},
      {"negative length", WithLength(text, 0xFFFFFFFF)},
      {"most negative length", WithLength(text, 0x80000000)},
      {"length beyond what the code can hold", WithLength(text, 0x7FFFFFFF)},
      {"truncated by a byte", text.substr(0, text.size() - 1)},
      {"truncated by half", text.substr(0, text.size() / 2)},
      {"length larger than coded", WithLength(text, 11'000)},
      {"match longer than the length", WithLength(spaces, 3)},
  };
  for (const auto& c : cases) {
    TStringStream source(c.code);
    TStringStream dest("before");
    dest.SetPosition(2);
    try {
      DecompressBlob(source, dest);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), "Compressed BLOB data is damaged") << c.name;
    }
    // Nothing is half done.
    EXPECT_EQ(source.Position(), 0) << c.name;
    EXPECT_EQ(dest.DataString(), "before") << c.name;
    EXPECT_EQ(dest.Position(), 2) << c.name;
  }
}

TEST(BlobCompression, GarbageDecodesOrRaisesReadError) {
  std::mt19937 gen(11);
  int decoded = 0;
  for (int round = 0; round < 300; ++round) {
    std::string code = RandomBytes(4 + gen() % 2000, gen());
    // Mostly lengths the code could hold, so that decoding runs deep.
    if (round % 4 != 0) code = WithLength(code, gen() % (code.size() * 8));
    try {
      TStringStream source(code), dest;
      DecompressBlob(source, dest);
      EXPECT_LE(source.Position(), source.Size());
      EXPECT_EQ(size_t(dest.Size()),
                size_t(std::uint8_t(code[0]) | std::uint8_t(code[1]) << 8 |
                       std::uint8_t(code[2]) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24));
      ++decoded;
    } catch (const EReadError&) {
    }
  }
  EXPECT_GT(decoded, 0);
}

TEST(BlobCompression, CallsRunInParallel) {
  std::vector<std::string> plains, codes(4), results(4);
  for (unsigned i = 0; i < 4; ++i) plains.push_back(i % 2 ? Text(60'000, i) : Skewed(60'000, i));
  std::vector<std::thread> threads;
  for (size_t i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      codes[i] = Compress(plains[i]);
      results[i] = Decompress(codes[i]);
    });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(codes[i], Compress(plains[i])) << i;
    EXPECT_EQ(results[i], plains[i]) << i;
  }
}

TEST(BlobCompression, StoredValuesCarryTheMarker) {
  const std::string marker("\x91\x00\xA6\x38\x88\xB7\xCC\x1B", 8);
  struct Case {
    std::string value;
    bool compressed;
  } cases[] = {
      {"", false},
      {marker.substr(0, 7), false},
      {marker, true},
      {marker + "x", true},
      {"\x92" + marker.substr(1), false},
      {marker.substr(0, 7) + "\x1C", false},
      {"plain text value", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCompressedBlob(c.value), c.compressed) << c.value;

  const std::string plain = Text(3000, 9);
  const std::string stored = CompressedBlobValue(plain);
  EXPECT_EQ(stored, marker + Compress(plain));
  EXPECT_EQ(PlainBlobValue(stored), plain);
  EXPECT_EQ(PlainBlobValue(CompressedBlobValue("")), "");
  // A value without the marker was stored plain.
  EXPECT_EQ(PlainBlobValue("plain text value"), "plain text value");
  EXPECT_THROW(PlainBlobValue(marker), EReadError);
  EXPECT_THROW(PlainBlobValue(stored.substr(0, stored.size() - 2)), EReadError);
}

}  // namespace
