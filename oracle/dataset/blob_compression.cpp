#include "oracle/dataset/blob_compression.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "oracle/dataset/adaptive_huffman.h"

namespace {

using namespace lzhuf;

constexpr int kWindow = 4096;
constexpr int kWindowMask = kWindow - 1;
constexpr int kLookAhead = 60;  // longest match
constexpr int kThreshold = 2;   // matches this short go as literals
constexpr int kStart = kWindow - kLookAhead;
constexpr int kNil = kWindow;  // no tree node
static_assert(kSymbols == 256 - kThreshold + kLookAhead);

// The fixed prefix code of the upper 6 position bits: canonical, lengths 3 to 8 by value.
struct PositionCodeTables {
  std::array<std::uint8_t, 64> length{};
  std::array<std::uint8_t, 64> code{};  // left-aligned in 8 bits
  // Indexed by the next 8 code bits.
  std::array<std::uint8_t, 256> decoded{};
  std::array<std::uint8_t, 256> decoded_length{};
};

constexpr int PositionCodeLength(int value) {
  return value < 1 ? 3 : value < 4 ? 4 : value < 12 ? 5 : value < 24 ? 6 : value < 48 ? 7 : 8;
}

constexpr PositionCodeTables MakePositionCodeTables() {
  PositionCodeTables t;
  unsigned code = 0;
  for (int value = 0; value < 64; ++value) {
    const int length = PositionCodeLength(value);
    if (value > 0) code = (code + 1) << (length - PositionCodeLength(value - 1));
    t.length[value] = std::uint8_t(length);
    t.code[value] = std::uint8_t(code << (8 - length));
    for (int i = 0; i < 1 << (8 - length); ++i) {
      t.decoded[t.code[value] + i] = std::uint8_t(value);
      t.decoded_length[t.code[value] + i] = std::uint8_t(length);
    }
  }
  return t;
}

constexpr PositionCodeTables kPositionCode = MakePositionCodeTables();
static_assert(kPositionCode.code[1] == 0b0010'0000 && kPositionCode.code[4] == 0b0101'0000);
static_assert(kPositionCode.code[63] == 0xFF && kPositionCode.length[63] == 8);

class Encoder {
 public:
  explicit Encoder(std::vector<std::uint8_t>& out) : bits_(out) {}

  void Run(const std::uint8_t* in, std::size_t size) {
    for (int i = kWindow + 1; i < kWindow + 257; ++i) right_[i] = kNil;
    for (int i = 0; i < kWindow; ++i) parent_[i] = kNil;
    std::memset(text_.data(), ' ', kStart);

    std::size_t next = 0;
    int len = 0;
    for (; len < kLookAhead && next < size; ++len) text_[kStart + len] = in[next++];
    int s = 0;
    int r = kStart;
    for (int i = 1; i <= kLookAhead; ++i) InsertNode(r - i);
    InsertNode(r);
    do {
      if (match_length_ > len) match_length_ = len;
      if (match_length_ <= kThreshold) {
        match_length_ = 1;
        huffman_.Send(text_[r], bits_);
      } else {
        huffman_.Send(255 - kThreshold + match_length_, bits_);
        SendPosition(match_position_);
      }
      const int consumed = match_length_;
      int i = 0;
      for (; i < consumed && next < size; ++i) {
        const std::uint8_t c = in[next++];
        DeleteNode(s);
        text_[s] = c;
        // Mirrored behind the window end, so that comparisons need no wrap-around.
        if (s < kLookAhead - 1) text_[s + kWindow] = c;
        s = (s + 1) & kWindowMask;
        r = (r + 1) & kWindowMask;
        InsertNode(r);
      }
      for (; i < consumed; ++i) {
        DeleteNode(s);
        s = (s + 1) & kWindowMask;
        r = (r + 1) & kWindowMask;
        if (--len) InsertNode(r);
      }
    } while (len > 0);
    bits_.Flush();
  }

 private:
  void SendPosition(int position) {
    const int upper = position >> 6;
    bits_.Put(kPositionCode.code[upper] >> (8 - kPositionCode.length[upper]),
              kPositionCode.length[upper]);
    bits_.Put(position & 63, 6);
  }

  // Where the strings at A and B first differ after their common first byte (kLookAhead when
  // they do not), and the sign of that difference in Cmp.
  static int FirstDifference(const std::uint8_t* a, const std::uint8_t* b, int& cmp) {
    int i = 1;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes at a time: most strings in a tree share long prefixes.
      for (; i + 8 <= kLookAhead; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
          i += std::countr_zero(x ^ y) / 8;
          break;
        }
      }
    }
    for (; i < kLookAhead; ++i) {
      cmp = int(a[i]) - int(b[i]);
      if (cmp != 0) return i;
    }
    cmp = 0;
    return i;
  }

  // Adds the string at R to the tree of its first byte and finds the longest (then nearest)
  // match for it; an equal string already there is replaced by R.
  void InsertNode(int r) {
    const std::uint8_t* key = &text_[r];
    int p = kWindow + 1 + key[0];
    int cmp = 1;
    right_[r] = left_[r] = kNil;
    match_length_ = 0;
    for (;;) {
      if (cmp >= 0) {
        if (right_[p] == kNil) {
          right_[p] = r;
          parent_[r] = p;
          return;
        }
        p = right_[p];
      } else {
        if (left_[p] == kNil) {
          left_[p] = r;
          parent_[r] = p;
          return;
        }
        p = left_[p];
      }
      const int i = FirstDifference(key, &text_[p], cmp);
      if (i > kThreshold) {
        const int distance = ((r - p) & kWindowMask) - 1;
        if (i > match_length_ || (i == match_length_ && distance < match_position_)) {
          match_length_ = i;
          match_position_ = distance;
        }
        if (i == kLookAhead) break;
      }
    }
    parent_[r] = parent_[p];
    left_[r] = left_[p];
    right_[r] = right_[p];
    parent_[left_[p]] = r;
    parent_[right_[p]] = r;
    if (right_[parent_[p]] == p)
      right_[parent_[p]] = r;
    else
      left_[parent_[p]] = r;
    parent_[p] = kNil;
  }

  void DeleteNode(int p) {
    if (parent_[p] == kNil) return;
    int q;
    if (right_[p] == kNil) {
      q = left_[p];
    } else if (left_[p] == kNil) {
      q = right_[p];
    } else {
      // Both children: the predecessor takes p's place.
      q = left_[p];
      if (right_[q] != kNil) {
        do q = right_[q];
        while (right_[q] != kNil);
        right_[parent_[q]] = left_[q];
        parent_[left_[q]] = parent_[q];
        left_[q] = left_[p];
        parent_[left_[p]] = q;
      }
      right_[q] = right_[p];
      parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    if (right_[parent_[p]] == p)
      right_[parent_[p]] = q;
    else
      left_[parent_[p]] = q;
    parent_[p] = kNil;
  }

  // Room behind the window for the look-ahead's mirror; bytes past the input are zero.
  std::array<std::uint8_t, kWindow + kLookAhead - 1> text_{};
  // Nodes are window positions, kWindow + 1 + b the root of the strings starting with byte b.
  std::array<int, kWindow + 257> left_{};
  std::array<int, kWindow + 257> right_{};
  std::array<int, kWindow + 257> parent_{};
  int match_position_ = 0;
  int match_length_ = 0;
  AdaptiveHuffman<false> huffman_;
  BitWriter bits_;
};

void PutLength(std::vector<std::uint8_t>& out, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(length >> (8 * i)));
}

// Appends the length field and the code of In to Out.
void Encode(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out) {
  if (size > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw EWriteError("BLOB too large to compress");
  out.reserve(out.size() + 4 + size / 2 + 16);
  PutLength(out, std::uint32_t(size));
  if (size == 0) return;
  auto encoder = std::make_unique<Encoder>(out);
  encoder->Run(in, size);
}

// The plain size stated by the length field at Data, checked against what the code after it
// could describe; Data holds at least 4 bytes.
std::size_t DecodedLength(const std::uint8_t* data, std::size_t size) {
  const std::int32_t length =
      std::int32_t(std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                   std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24);
  if (length < 0) throw EReadError(kDamaged);
  // Every symbol takes at least one bit; a match gives at most 60 bytes for at least ten bits
  // (its symbol and a position of 3 + 6 bits): never more than 6 bytes per bit.
  if (std::uint64_t(length) > std::uint64_t(size - 4) * 8 * 6) throw EReadError(kDamaged);
  return std::size_t(length);
}

// Decodes the code at Data (after the length field) into Out, sized to Length already;
// returns the number of code bytes used.
std::size_t Decode(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                   std::size_t length) {
  if (length == 0) return 0;
  BitReader in(data, size);
  auto huffman = std::make_unique<AdaptiveHuffman<true>>();
  auto text = std::make_unique<std::uint8_t[]>(kWindow);
  std::memset(text.get(), ' ', kStart);
  std::memset(text.get() + kStart, 0, kWindow - kStart);
  int r = kStart;
  std::size_t count = 0;
  while (count < length) {
    const int c = huffman->Receive(in);
    if (c < 256) {
      out[count++] = std::uint8_t(c);
      text[r] = std::uint8_t(c);
      r = (r + 1) & kWindowMask;
      continue;
    }
    const std::size_t n = std::size_t(c - 255 + kThreshold);
    if (n > length - count) throw EReadError(kDamaged);
    const unsigned head = in.Peek(8);
    const int bits = kPositionCode.decoded_length[head] + 6;
    const int position = (kPositionCode.decoded[head] << 6) | int(in.Peek(bits) & 63);
    in.Skip(bits);
    int from = (r - position - 1) & kWindowMask;
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint8_t b = text[from];
      from = (from + 1) & kWindowMask;
      out[count++] = b;
      text[r] = b;
      r = (r + 1) & kWindowMask;
    }
  }
  return in.BytesUsed();
}

const std::uint8_t* Bytes(const char* p) { return reinterpret_cast<const std::uint8_t*>(p); }

}  // namespace

void CompressBlob(TMemoryStream& Source, TMemoryStream& Dest) {
  const std::int64_t start = Source.Position();
  const std::int64_t size = start < Source.Size() ? Source.Size() - start : 0;
  if (size > std::numeric_limits<std::int32_t>::max())
    throw EWriteError("BLOB too large to compress");
  std::vector<std::uint8_t> code;
  Encode(size ? Bytes(Source.Memory()) + start : nullptr, std::size_t(size), code);
  Dest.WriteBuffer(code.data(), std::int64_t(code.size()));
  Dest.SetSize(Dest.Position());
  Source.SetPosition(start + size);
}

void DecompressBlob(TMemoryStream& Source, TMemoryStream& Dest) {
  const std::int64_t start = Source.Position();
  const std::int64_t size = start < Source.Size() ? Source.Size() - start : 0;
  if (size < 4) throw EReadError(kDamaged);
  const std::uint8_t* data = Bytes(Source.Memory()) + start;
  const std::size_t length = DecodedLength(data, std::size_t(size));
  std::vector<std::uint8_t> plain(length);
  const std::size_t used = Decode(data + 4, std::size_t(size) - 4, plain.data(), length);
  // Dest changes only once the whole value has decoded.
  Dest.WriteBuffer(plain.data(), std::int64_t(length));
  Source.SetPosition(start + 4 + std::int64_t(used));
}

bool IsCompressedBlob(std::string_view Value) {
  return Value.size() > 7 && Value.substr(0, 8) == kCompressedBlobMarker;
}

std::string CompressedBlobValue(std::string_view Plain) {
  std::vector<std::uint8_t> code(kCompressedBlobMarker.begin(), kCompressedBlobMarker.end());
  Encode(Bytes(Plain.data()), Plain.size(), code);
  return std::string(code.begin(), code.end());
}

std::string PlainBlobValue(std::string_view Stored) {
  if (!IsCompressedBlob(Stored)) return std::string(Stored);
  const std::size_t size = Stored.size() - kCompressedBlobMarker.size();
  if (size < 4) throw EReadError(kDamaged);
  const std::uint8_t* data = Bytes(Stored.data()) + kCompressedBlobMarker.size();
  std::string plain(DecodedLength(data, size), '\0');
  Decode(data + 4, size - 4, reinterpret_cast<std::uint8_t*>(plain.data()), plain.size());
  return plain;
}
