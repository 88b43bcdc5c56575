#include "ui/fields/masked_field.h"

#include "common/ascii.h"

namespace ui {

MaskedField::MaskedField(int col, int row, std::string mask, std::string allowed)
    : TextField(col, row, static_cast<int>(mask.size()), static_cast<int>(mask.size())),
      mask_(std::move(mask)),
      allowed_(std::move(allowed)) {}

std::optional<char> MaskedField::Accept(int position, unsigned char c) const {
  if (!allowed_.empty() && allowed_.find(static_cast<char>(c)) == std::string::npos) return std::nullopt;
  const bool upper = mask_[static_cast<std::size_t>(position)] == '!';
  return upper ? talvo::AsciiUpper(static_cast<char>(c)) : static_cast<char>(c);
}

}  // namespace ui
