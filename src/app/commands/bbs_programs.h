#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvo {

// The BBS programs whose handling of a description `talvo check` and `talvo show`
// follow, each from its own code: Synchronet (SynchronetBBS/sbbs), WWIV
// (wwivbbs/wwiv), ENiGMA½ (NuSkooler/enigma-bbs) and icy_board (mkrueger/icy_board).
enum class Bbs : std::uint8_t { Synchronet, Wwiv, Enigma, IcyBoard };

inline constexpr Bbs kBbsPrograms[] = {Bbs::Synchronet, Bbs::Wwiv, Bbs::Enigma, Bbs::IcyBoard};

// "Synchronet", "WWIV", "ENiGMA", "icy_board".
std::string_view BbsName(Bbs bbs);
// The value `--bbs` takes for it: "synchronet", "wwiv", "enigma", "icy_board".
std::string_view BbsOptionName(Bbs bbs);
std::optional<Bbs> BbsFromOptionName(std::string_view name);

// Some of the programs, for findings that name the ones they are true for.
class BbsSet {
 public:
  constexpr BbsSet() = default;
  static constexpr BbsSet All() { return BbsSet(0x0F); }
  static constexpr BbsSet Of(Bbs bbs) { return BbsSet(static_cast<std::uint8_t>(1u << static_cast<unsigned>(bbs))); }

  constexpr bool Has(Bbs bbs) const { return (bits_ & Of(bbs).bits_) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool IsAll() const { return bits_ == 0x0F; }
  constexpr BbsSet With(Bbs bbs) const { return BbsSet(bits_ | Of(bbs).bits_); }
  constexpr BbsSet Without(BbsSet other) const { return BbsSet(bits_ & ~other.bits_ & 0x0F); }
  constexpr bool operator==(const BbsSet&) const = default;

  // "Synchronet", "Synchronet and WWIV", "Synchronet, WWIV and icy_board", in the
  // order of kBbsPrograms; empty for none.
  std::string Names() const;
  int Count() const;

 private:
  constexpr explicit BbsSet(std::uint8_t bits) : bits_(bits) {}
  std::uint8_t bits_ = 0;
};

}  // namespace talvo
