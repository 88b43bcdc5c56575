#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pkzip {

// Reads the little-endian fields of a zip record one after the other. A read that would
// run past the end yields zero (or an empty view) and leaves the cursor failed, so a
// record is parsed field by field and checked once with ok().
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  std::size_t position() const { return at_; }
  std::size_t left() const { return ok_ ? bytes_.size() - at_ : 0; }

  std::string_view Bytes(std::size_t length) {
    if (!ok_ || length > bytes_.size() - at_) {
      ok_ = false;
      return {};
    }
    const std::string_view taken = bytes_.substr(at_, length);
    at_ += length;
    return taken;
  }
  void Skip(std::size_t length) { Bytes(length); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Number(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Number(4)); }
  std::uint64_t U64() { return Number(8); }
  // Whether the next bytes are `signature`; they are taken either way.
  bool Expect(std::string_view signature) { return Bytes(signature.size()) == signature && ok_; }

 private:
  std::uint64_t Number(std::size_t length) {
    const std::string_view field = Bytes(length);
    std::uint64_t value = 0;
    for (std::size_t i = field.size(); i-- > 0;) value = value << 8 | static_cast<unsigned char>(field[i]);
    return value;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace pkzip
