// The bit streams and the adaptive Huffman coder of the built-in BLOB codec (its literals and
// match lengths), apart from the LZSS layer so that tests can drive the coder with any sequence
// of symbols.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "framework/core/exceptions.h"

namespace lzhuf {

// 256 bytes and the match lengths 3 to 60.
constexpr int kSymbols = 314;
constexpr int kTreeSize = 2 * kSymbols - 1;
constexpr int kRoot = kTreeSize - 1;
constexpr unsigned kMaxFreq = 0x8000;

inline constexpr char kDamaged[] = "Compressed BLOB data is damaged";

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  // The low Count bits of Bits, highest first; Count <= 32.
  void Put(std::uint32_t bits, int count) {
    acc_ = (acc_ << count) | (bits & ((std::uint64_t{1} << count) - 1));
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      out_.push_back(std::uint8_t(acc_ >> pending_));
    }
  }

  // The last byte is padded with zero bits.
  void Flush() {
    if (pending_ > 0) out_.push_back(std::uint8_t(acc_ << (8 - pending_)));
    pending_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t acc_ = 0;
  int pending_ = 0;
};

// Reads exactly the bits the coder wrote: a bit beyond the last byte means the code is damaged.
// Up to 57 bits wait in a buffer, so that codes can be looked at several bits at a time; bits past
// the end show as zeros but cannot be taken.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The next Count bits (Count <= 32), highest first, without taking them.
  unsigned Peek(int count) {
    if (avail_ < count) Refill();
    return unsigned(acc_ >> (64 - count));
  }

  void Skip(int count) {
    if (count > avail_) throw EReadError(kDamaged);
    acc_ <<= count;
    avail_ -= count;
  }

  int Bit() {
    const int bit = int(Peek(1));
    Skip(1);
    return bit;
  }

  // Bytes of which at least one bit was taken.
  std::size_t BytesUsed() const { return next_ - std::size_t(avail_ / 8); }

 private:
  void Refill() {
    if (size_ - next_ >= 8) {
      std::uint64_t v = 0;
      for (int i = 0; i < 8; ++i) v = (v << 8) | data_[next_ + i];
      acc_ |= v >> avail_;
      next_ += std::size_t(63 - avail_) >> 3;
      avail_ |= 56;
      return;
    }
    for (; avail_ <= 56 && next_ < size_; avail_ += 8)
      acc_ |= std::uint64_t(data_[next_++]) << (56 - avail_);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
  std::uint64_t acc_ = 0;  // the next bit is the highest
  int avail_ = 0;          // bits of acc_ that came from the data
};

// Adaptive Huffman code of literals and match lengths. Nodes 0..kRoot are kept in order of
// frequency with siblings side by side (a node's children are Child and Child + 1); a child
// value of kTreeSize or more is a leaf for symbol (value - kTreeSize).
//
// The decoder looks codes up kTableBits at a time: an entry names the node that many bits lead
// to from the root, or the leaf met before, and the bits it took. A swap changes only the
// entries below the two swapped nodes, and only when one of them lies that close to the root,
// which is cheap to know from the depths kept for the top of the tree.
template <bool Decoding>
class AdaptiveHuffman {
 public:
  AdaptiveHuffman() {
    for (int i = 0; i < kSymbols; ++i) {
      freq_[i] = 1;
      child_[i] = i + kTreeSize;
      parent_[i + kTreeSize] = i;
    }
    for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
      freq_[j] = freq_[i] + freq_[i + 1];
      child_[j] = i;
      parent_[i] = parent_[i + 1] = j;
    }
    freq_[kTreeSize] = 0xFFFF;  // stops the search for a swap partner
    parent_[kRoot] = 0;
    if constexpr (Decoding) BuildTable();
  }

  // Returns the length of the code sent.
  int Send(int symbol, BitWriter& out) {
    // Collected leaf first, sent root first. Depth is bounded by the frequency limit in
    // practice, but any depth is sent whole.
    std::array<std::uint8_t, kTreeSize> path;
    int depth = 0;
    for (int k = parent_[symbol + kTreeSize]; k != kRoot; k = parent_[k]) path[depth++] = k & 1;
    const int length = depth;
    while (depth > 0) {
      const int n = depth < 24 ? depth : 24;
      std::uint32_t bits = 0;
      for (int i = 0; i < n; ++i) bits = (bits << 1) | path[--depth];
      out.Put(bits, n);
    }
    Update(symbol);
    return length;
  }

  int Receive(BitReader& in) {
    static_assert(Decoding);
    const TableEntry entry = table_[in.Peek(kTableBits)];
    in.Skip(entry.bits);
    int c = child_[entry.node];
    while (c < kTreeSize) c = child_[c + in.Bit()];
    c -= kTreeSize;
    Update(c);
    return c;
  }

 private:
  static constexpr int kTableBits = 8;

  struct TableEntry {
    std::uint16_t node;
    std::uint8_t bits;
  };

  void Update(int symbol) {
    if (freq_[kRoot] >= kMaxFreq) Rebuild();
    int c = parent_[symbol + kTreeSize];
    do {
      const unsigned k = ++freq_[c];
      if (k > freq_[c + 1]) {
        // Trade places with the last node of lower frequency, subtrees and all. The nodes
        // from c + 1 to that one had c's old frequency; where that run ended last time is the
        // first guess, right unless the run's last node grew since.
        int l = last_below_[k % kLastBelow];
        if (l <= c || freq_[l] >= k || freq_[l + 1] < k) l = LastBelow(c + 1, k);
        last_below_[k % kLastBelow] = std::uint16_t(l - 1);
        bool table = false;
        if constexpr (Decoding) {
          table = depth_[c] < kTableBits || depth_[l] < kTableBits;
          if (table) {
            ForgetDepths(c);
            ForgetDepths(l);
          }
        }
        freq_[c] = freq_[l];
        freq_[l] = k;
        const int i = child_[c];
        parent_[i] = l;
        if (i < kTreeSize) parent_[i + 1] = l;
        const int j = child_[l];
        child_[l] = i;
        parent_[j] = c;
        if (j < kTreeSize) parent_[j + 1] = c;
        child_[c] = j;
        if constexpr (Decoding) {
          if (table) {
            RefillTable(c);
            RefillTable(l);
          }
        }
        c = l;
      }
      c = parent_[c];
    } while (c != 0);  // the root's parent
  }

  // The last node from L on whose frequency is below K (the frequencies rise, and L's is below
  // K): runs of equal frequencies are long when the symbols are about equally likely, so the
  // search gallops instead of stepping.
  int LastBelow(int l, unsigned k) const {
    int step = 1;
    int high = l + 1;
    while (freq_[high] < k) {  // the sentinel after the root stops it
      l = high;
      step *= 2;
      high = l + step < kTreeSize ? l + step : kTreeSize;
    }
    while (high - l > 1) {
      const int middle = (l + high) / 2;
      (freq_[middle] < k ? l : high) = middle;
    }
    return l;
  }

  // Halves the frequencies so that they stay within 16 bits, and rebuilds the tree from the
  // leaves.
  void Rebuild() {
    int j = 0;
    for (int i = 0; i < kTreeSize; ++i) {
      if (child_[i] >= kTreeSize) {
        freq_[j] = (freq_[i] + 1) / 2;
        child_[j] = child_[i];
        ++j;
      }
    }
    for (int i = 0, j = kSymbols; j < kTreeSize; i += 2, ++j) {
      const unsigned f = freq_[i] + freq_[i + 1];
      int k = j - 1;
      while (f < freq_[k]) --k;
      ++k;
      std::memmove(&freq_[k + 1], &freq_[k], (j - k) * sizeof freq_[0]);
      freq_[k] = f;
      std::memmove(&child_[k + 1], &child_[k], (j - k) * sizeof child_[0]);
      child_[k] = i;
    }
    for (int i = 0; i < kTreeSize; ++i) {
      const int k = child_[i];
      parent_[k] = i;
      if (k < kTreeSize) parent_[k + 1] = i;
    }
    if constexpr (Decoding) BuildTable();
  }

  void BuildTable() {
    depth_.fill(kTableBits);
    FillTable(kRoot, 0, 0);
  }

  // Node N sits Depth levels down, reached by the code Prefix: the entries starting with that
  // code lead to it or through it, and its subtree's depths are known to kTableBits.
  void FillTable(int n, int depth, unsigned prefix) {
    depth_[n] = std::uint8_t(depth);
    const int c = child_[n];
    if (depth == kTableBits || c >= kTreeSize) {
      const unsigned first = prefix << (kTableBits - depth);
      const TableEntry entry{std::uint16_t(n), std::uint8_t(depth)};
      for (unsigned i = 0; i < 1u << (kTableBits - depth); ++i) table_[first + i] = entry;
      return;
    }
    FillTable(c, depth + 1, prefix << 1);
    FillTable(c + 1, depth + 1, (prefix << 1) | 1);
  }

  // N's subtree is about to move: its nodes' depths are no longer known.
  void ForgetDepths(int n) {
    const int c = child_[n];
    if (c >= kTreeSize) return;
    for (int m = c; m <= c + 1; ++m) {
      if (depth_[m] < kTableBits) {
        ForgetDepths(m);
        depth_[m] = kTableBits;
      }
    }
  }

  // N received another subtree.
  void RefillTable(int n) {
    const int depth = depth_[n];
    if (depth >= kTableBits) return;
    unsigned prefix = 0;
    int bit = 0;
    for (int k = n; k != kRoot; k = parent_[k]) prefix |= unsigned(k & 1) << bit++;
    FillTable(n, depth, prefix);
  }

  struct Empty {};
  using Table = std::conditional_t<Decoding, std::array<TableEntry, 1 << kTableBits>, Empty>;
  // Depth of each node, kTableBits for that deep and below.
  using Depths = std::conditional_t<Decoding, std::array<std::uint8_t, kTreeSize>, Empty>;

  std::array<unsigned, kTreeSize + 1> freq_;
  std::array<int, kTreeSize + kSymbols> parent_;  // leaves' parents follow the nodes'
  std::array<int, kTreeSize> child_;
  // By frequency (modulo its size): the last node below it when last looked for. Only a guess,
  // checked before use.
  static constexpr unsigned kLastBelow = 1024;
  std::array<std::uint16_t, kLastBelow> last_below_{};
  [[no_unique_address]] Table table_;
  [[no_unique_address]] Depths depth_;
};

}  // namespace lzhuf
