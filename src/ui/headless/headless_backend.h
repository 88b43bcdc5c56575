#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/cell_screen.h"

namespace ui {

// Thrown when the program asks for input after the script ran out. Before it is
// thrown, the screen as last presented is kept in final_screen().
struct ScriptEnd {};

// A backend for tests: scripted keys and mouse events, a virtual clock, the sound
// events played and cell snapshots.
class HeadlessBackend : public Backend {
 public:
  struct Frame {
    CellScreen screen;
    CursorState cursor;
  };

  // Script building: each step happens in order.
  HeadlessBackend& Key(int code);
  // One event exactly as given (one a terminal's decoder delivered, say).
  HeadlessBackend& Input(const Event& event);
  HeadlessBackend& Keys(std::initializer_list<int> codes);
  HeadlessBackend& Text(std::string_view bytes);
  // One paste event of UTF-8 text, as a terminal's bracketed paste delivers it.
  HeadlessBackend& Paste(std::string_view utf8);
  HeadlessBackend& Press(int col, int row);
  HeadlessBackend& Release(int col, int row);
  HeadlessBackend& Drag(int col, int row);
  HeadlessBackend& Click(int col, int row);  // press and release
  HeadlessBackend& Wait(int ms);             // time passes before the next step
  HeadlessBackend& Snapshot();               // keeps the screen as presented then

  bool ScriptDone() const { return script_.empty(); }

  const std::vector<Frame>& snapshots() const { return snapshots_; }
  const Frame& final_frame() const { return final_; }
  const CellScreen& final_screen() const { return final_.screen; }
  // Every sound event played, in order, and how many of them rang the bell.
  const std::vector<SoundEvent>& sounds() const { return sounds_; }
  void ClearSounds() { sounds_.clear(); }
  int bells() const;
  int presents() const { return presents_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  // How many console key waits there were, and how many of them came while
  // suspended.
  int console_key_waits() const { return console_key_waits_; }
  int suspended_console_key_waits() const { return suspended_console_key_waits_; }
  bool shut_down() const { return shut_down_; }

  void Present(const CellScreen& screen, const CursorState& cursor) override;
  std::optional<Event> WaitEvent(int timeout_ms) override;
  std::uint64_t NowMs() override { return now_ms_; }
  void Sleep(int ms) override { now_ms_ += static_cast<std::uint64_t>(ms); }
  void Play(const SoundEvent& sound) override { sounds_.push_back(sound); }
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }
  // Takes the next scripted event as the key.
  void WaitForConsoleKey() override;
  void Shutdown() override { shut_down_ = true; }
  // Plays a display without colours (the toolkit then uses its monochrome look).
  void set_monochrome(bool on) { monochrome_ = on; }
  bool Monochrome() const override { return monochrome_; }

 private:
  struct Step {
    enum Kind { Arrival, Pause, Mark } kind;  // an event arrives, time passes, a snapshot
    Event event;
    int ms = 0;
  };

  std::deque<Step> script_;
  std::vector<Frame> snapshots_;
  Frame last_;
  Frame final_;
  std::uint64_t now_ms_ = 0;
  std::vector<SoundEvent> sounds_;
  int presents_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
  int console_key_waits_ = 0;
  int suspended_console_key_waits_ = 0;
  bool shut_down_ = false;
  bool monochrome_ = false;
};

}  // namespace ui
