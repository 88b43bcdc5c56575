#include "ui/shown_text.h"

#include <optional>

#include "common/utf8.h"
#include "ui/cp437.h"

namespace ui {

ShownChar FirstShownChar(std::string_view bytes) {
  auto first = static_cast<std::uint8_t>(bytes[0]);
  talvo::Utf8Sequence next = talvo::DecodeUtf8(bytes);
  // ASCII, control bytes included, and every byte of a malformed sequence show as
  // the bytes they are; a cut sequence at the end of a name is malformed too.
  if (first < 0x80 || next.form != talvo::Utf8Form::Character) return {first, 1};
  std::optional<std::uint8_t> glyph = UnicodeToCp437(next.value);
  return {glyph ? *glyph : kMissingGlyph, next.length};
}

std::string ShownName(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    ShownChar next = FirstShownChar(bytes);
    shown.push_back(static_cast<char>(next.glyph));
    bytes.remove_prefix(next.length);
  }
  return shown;
}

std::string ArchiveDisplayName(std::string_view archive_name) {
  std::string name(archive_name.substr(archive_name.find_last_of('/') + 1));
  auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return name + ".";
  return name.substr(0, dot) + "." + name.substr(dot + 1);
}

std::string CutWithMark(std::string_view shown, std::size_t cells) {
  if (shown.size() <= cells) return std::string(shown);
  if (cells == 0) return {};
  std::string cut(shown.substr(0, cells - 1));
  cut.push_back(static_cast<char>(kCutMark));
  return cut;
}

}  // namespace ui
