/*
 * Turns BBS programs into display names and option spellings, an option spelling back into a
 * program, and a set into English text. The lookup, the list and the count walk kBbsPrograms, so a
 * program must stand there to be found.
 */
#include "app/commands/bbs_programs.h"

#include <vector>

namespace talvo {

std::string_view BbsName(Bbs bbs) {
  switch (bbs) {
    case Bbs::Synchronet: return "Synchronet";
    case Bbs::Wwiv: return "WWIV";
    case Bbs::Enigma: return "ENiGMA";
    case Bbs::IcyBoard: return "icy_board";
  }
  return "";
}

std::string_view BbsOptionName(Bbs bbs) {
  switch (bbs) {
    case Bbs::Synchronet: return "synchronet";
    case Bbs::Wwiv: return "wwiv";
    case Bbs::Enigma: return "enigma";
    case Bbs::IcyBoard: return "icy_board";
  }
  return "";
}

std::optional<Bbs> BbsFromOptionName(std::string_view name) {
  for (Bbs bbs : kBbsPrograms)
    if (BbsOptionName(bbs) == name) return bbs;
  return std::nullopt;
}

std::string BbsSet::Names() const {
  std::vector<std::string_view> names;
  for (Bbs bbs : kBbsPrograms)
    if (Has(bbs)) names.push_back(BbsName(bbs));
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, ", " goes before the second and " and " before the last; with two, just "
    // and ".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

int BbsSet::Count() const {
  int count = 0;
  for (Bbs bbs : kBbsPrograms) count += Has(bbs) ? 1 : 0;
  return count;
}

}  // namespace talvo
