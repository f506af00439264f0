// TFlagSet: a small set of enumeration values, the framework's "set of" type (component state,
// options). A value type; the enumeration's values must lie in 0..63. Any thread, like an int.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E>
class TFlagSet {
  static_assert(std::is_enum_v<E>, "TFlagSet holds enumeration values");

 public:
  constexpr TFlagSet() = default;
  constexpr TFlagSet(E Value) : bits_(Bit(Value)) {}  // NOLINT: a single value is a set
  constexpr TFlagSet(std::initializer_list<E> Values) {
    for (E v : Values) bits_ |= Bit(v);
  }

  constexpr bool Contains(E Value) const { return (bits_ & Bit(Value)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TFlagSet& Include(E Value) {
    bits_ |= Bit(Value);
    return *this;
  }
  constexpr TFlagSet& Exclude(E Value) {
    bits_ &= ~Bit(Value);
    return *this;
  }
  constexpr std::uint64_t Bits() const { return bits_; }

  constexpr TFlagSet operator|(TFlagSet Other) const { return FromBits(bits_ | Other.bits_); }
  constexpr TFlagSet operator&(TFlagSet Other) const { return FromBits(bits_ & Other.bits_); }
  constexpr TFlagSet operator-(TFlagSet Other) const { return FromBits(bits_ & ~Other.bits_); }
  constexpr TFlagSet& operator|=(TFlagSet Other) {
    bits_ |= Other.bits_;
    return *this;
  }
  constexpr TFlagSet& operator&=(TFlagSet Other) {
    bits_ &= Other.bits_;
    return *this;
  }
  constexpr TFlagSet& operator-=(TFlagSet Other) {
    bits_ &= ~Other.bits_;
    return *this;
  }
  constexpr bool operator==(const TFlagSet&) const = default;
  // A set from its stored word (bit n = value n).
  static constexpr TFlagSet FromBits(std::uint64_t Bits) {
    TFlagSet s;
    s.bits_ = Bits;
    return s;
  }

 private:
  static constexpr std::uint64_t Bit(E Value) {
    return std::uint64_t{1} << static_cast<unsigned>(Value);
  }
  std::uint64_t bits_ = 0;
};
