// Reads the little-endian bytes and the most-significant-first bit fields of
// a movie. Reading past the end never touches memory outside the buffer: it
// yields zeros and marks the reader as overrun, which the caller checks once
// after a whole structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "characters.hpp"

namespace tivolda::flash {

class Bit_Reader {
 public:
  Bit_Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit Bit_Reader(Span span) : Bit_Reader(span.data, span.size) {}

  bool overrun() const { return overrun_; }
  std::size_t position() const { return pos_; }
  std::size_t size() const { return size_; }
  std::size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
  const std::uint8_t* here() const { return data_ + pos_; }

  // Byte-aligned reads drop any bits left of the current byte.
  std::uint8_t U8() {
    Align();
    if (pos_ >= size_) {
      overrun_ = true;
      return 0;
    }
    return data_[pos_++];
  }
  std::uint16_t U16() {
    const std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | (U8() << 8));
  }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }
  // 16.16 and 8.8 fixed point, signed.
  double Fixed() { return static_cast<std::int32_t>(U32()) / 65536.0; }
  double Fixed8() { return S16() / 256.0; }
  float Float() {
    const std::uint32_t bits = U32();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A string ended by a zero byte (the zero is read, not kept); one that
  // runs to the end of the data ends there and marks the overrun.
  std::string String() {
    Align();
    const std::size_t start = pos_;
    while (pos_ < size_ && data_[pos_] != 0) ++pos_;
    std::string s(reinterpret_cast<const char*>(data_ + start), pos_ - start);
    if (pos_ < size_) {
      ++pos_;
    } else {
      overrun_ = true;
    }
    return s;
  }
  // The next count bytes as a span, or what is left when fewer remain (overrun).
  Span Bytes(std::size_t count) {
    Align();
    const std::size_t n = count <= remaining() ? count : remaining();
    if (n < count) overrun_ = true;
    const Span span{data_ + pos_, n};
    pos_ += n;
    return span;
  }
  Span Rest() { return Bytes(remaining()); }
  void Skip(std::size_t count) { Bytes(count); }

  // Unsigned bit field of up to 32 bits.
  std::uint32_t Bits(unsigned count) {
    std::uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
      if (bit_ == 0) {
        if (pos_ >= size_) {
          overrun_ = true;
          return 0;
        }
        current_ = data_[pos_++];
        bit_ = 8;
      }
      --bit_;
      value = (value << 1) | ((current_ >> bit_) & 1u);
    }
    return value;
  }
  // Signed (two's complement) bit field of up to 32 bits.
  std::int32_t Signed_Bits(unsigned count) {
    if (count == 0) return 0;
    const std::uint32_t raw = Bits(count);
    if (count < 32 && (raw & (1u << (count - 1))) != 0) {
      return static_cast<std::int32_t>(raw | ~((1u << count) - 1u));
    }
    return static_cast<std::int32_t>(raw);
  }
  bool Flag() { return Bits(1) != 0; }

  void Align() { bit_ = 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint8_t current_ = 0;
  unsigned bit_ = 0;
  bool overrun_ = false;
};

}  // namespace tivolda::flash
