#include "ui/keys.h"

#include <cctype>
#include <cstdint>
#include <optional>

#include "ui/cp437.h"

namespace ui::key {

int AltLetter(char letter) {
  // Scan codes of the letter keys on the PC keyboard, a to z.
  static constexpr int kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  int c = std::tolower(static_cast<unsigned char>(letter));
  if (c < 'a' || c > 'z') return kNone;
  return 256 + kScan[c - 'a'];
}

int TypedCharacterKey(char32_t code_point) {
  std::optional<std::uint8_t> byte = UnicodeToCp437(code_point);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return kForeign;
  return *byte;
}

}  // namespace ui::key
