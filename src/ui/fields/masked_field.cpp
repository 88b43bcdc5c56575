#include "ui/fields/masked_field.h"

namespace ui {

MaskedField::MaskedField(int col, int row, std::string mask, std::string allowed)
    : TextField(col, row, static_cast<int>(mask.size()), static_cast<int>(mask.size())),
      mask_(std::move(mask)),
      allowed_(std::move(allowed)) {}

std::optional<char> MaskedField::Accept(int position, unsigned char c) const {
  if (!allowed_.empty() && allowed_.find(static_cast<char>(c)) == std::string::npos) return std::nullopt;
  bool upper = mask_[static_cast<std::size_t>(position)] == '!' && c >= 'a' && c <= 'z';
  return static_cast<char>(upper ? c - 'a' + 'A' : c);
}

}  // namespace ui
