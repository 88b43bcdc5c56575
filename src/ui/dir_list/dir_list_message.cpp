#include "ui/dir_list/dir_list_message.h"

#include <cstdio>

#include "ui/shown_text.h"

namespace ui {
namespace {

constexpr int kNameWidth = 12;
constexpr int kSizeWidth = 8;

std::string RightAligned(const std::string& text, int width) {
  int pad = width - static_cast<int>(text.size());
  return pad > 0 ? std::string(static_cast<std::size_t>(pad), ' ') + text : text;
}

std::string NameColumn(std::string_view name) {
  std::string shown = CutWithMark(ShownName(name), kNameWidth);
  shown.resize(kNameWidth, ' ');
  return shown;
}

std::string MonthText(int month) {
  static constexpr const char* kMonths[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                            "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

// 12-hour clock: 0 is 12 "a", 12 is 12 "p".
std::string TimeText(int hour, int minute) {
  char mark = hour >= 12 ? 'p' : 'a';
  int shown = hour % 12 == 0 ? 12 : hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d%c", shown, minute, mark);
  return text;
}

std::string DateText(const os::LocalTime& time) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d,%04d", time.day, time.year);
  return MonthText(time.month) + text;
}

std::string AttributeText(const os::DirectoryEntry& entry, const os::EntryInfo& info) {
  std::string text = "    ";
  if (info.read_only && !entry.directory) text[0] = 'R';
  if (entry.hidden) text[1] = 'H';
  return text;
}

}  // namespace

std::string SizeColumn(std::uint64_t size) {
  std::string digits = std::to_string(size);
  for (const char* unit = "KMGTPE"; digits.size() > kSizeWidth && *unit; ++unit) {
    size /= 1024;
    digits = std::to_string(size) + *unit;
  }
  return RightAligned(digits, kSizeWidth);
}

std::string EntryDetails(std::string_view name, const os::DirectoryEntry& entry, const os::EntryInfo& info) {
  std::string size = entry.directory ? RightAligned("<DIR>", kSizeWidth) : SizeColumn(info.size);
  os::LocalTime time = os::ToLocalTime(info.mtime);
  return NameColumn(name) + size + " " + DateText(time) + " " + TimeText(time.hour, time.minute) + " " +
         AttributeText(entry, info);
}

std::string CentredLine(const std::string& text, int width) {
  std::string line = text.substr(0, static_cast<std::size_t>(width));
  int before = (width - static_cast<int>(line.size())) / 2;
  line.insert(0, static_cast<std::size_t>(before), ' ');
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

}  // namespace ui
