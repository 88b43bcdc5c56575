#include "ui/terminal/terminal_backend.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "os/termination.h"
#include "ui/terminal/input_reader.h"
#include "ui/terminal/session.h"
#include "ui/terminal/signals.h"

namespace ui {
namespace {

std::terminate_handler g_previous_terminate = nullptr;

void GiveTerminalBack() {
  if (terminal::Session* session = terminal::Session::Current()) session->Shutdown();
}

// Ends the program for a terminating signal noticed outside the input wait (a long
// file read, a started program): as the input wait does, without exit handlers.
void GiveBackAndEnd(int sig) {
  GiveTerminalBack();
  std::fflush(nullptr);
  std::_Exit(128 + sig);
}

[[noreturn]] void OnTerminate() {
  GiveTerminalBack();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string& error) {
  std::unique_ptr<terminal::Session> session = terminal::Session::Open(error);
  if (!session) return nullptr;
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(session)));
}

void TerminalBackend::InstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  terminal::InstallSignalHandlers();
  os::SetTerminationHooks({terminal::PendingTermination, GiveBackAndEnd});
  g_previous_terminate = std::set_terminate(OnTerminate);
  std::atexit(GiveTerminalBack);
}

TerminalBackend::TerminalBackend(std::unique_ptr<terminal::Session> session) : session_(std::move(session)) {}

TerminalBackend::~TerminalBackend() = default;

void TerminalBackend::Present(const CellScreen& screen, const CursorState& cursor) {
  session_->Present(screen, cursor);
}

std::optional<Event> TerminalBackend::WaitEvent(int timeout_ms) { return session_->WaitEvent(timeout_ms); }

std::uint64_t TerminalBackend::NowMs() { return terminal::MonotonicMs(); }

void TerminalBackend::Sleep(int ms) { session_->Sleep(ms); }

bool TerminalBackend::Monochrome() const { return session_->Monochrome(); }

void TerminalBackend::Play(const SoundEvent& sound) {
  if (RingsBell(sound)) session_->Bell();
}

void TerminalBackend::Suspend() { session_->Suspend(); }

void TerminalBackend::Resume() { session_->Resume(); }

void TerminalBackend::WaitForConsoleKey() { session_->WaitForConsoleKey(); }

void TerminalBackend::Shutdown() { session_->Shutdown(); }

}  // namespace ui
