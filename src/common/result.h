#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace talvo {

// Why a step gave no value; made with Failed(...) where the value could be mistaken
// for it (a Result<std::string> with a message).
template <typename E>
struct Unexpected {
  E error;
};

template <typename E>
Unexpected<std::decay_t<E>> Failed(E&& error) {
  return {std::forward<E>(error)};
}

// What a step that may fail gives back: its value, or why there is none (by default
// a message for the user). The step prints nothing; the caller decides where the
// message goes (a command puts its name in front, PKZIP.EXE its errorlevel). This is
// std::expected's shape, for a compiler that lacks it.
template <typename T, typename E = std::string>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  // What converts to a value and cannot be mistaken for an error (std::nullopt for a
  // Result of an optional) converts by itself too.
  template <typename U>
  requires(std::is_convertible_v<U&&, T> && !std::is_convertible_v<U&&, E> &&
           !std::is_same_v<std::remove_cvref_t<U>, T>) Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}  // NOLINT
  template <typename F>
  requires std::is_convertible_v<F&&, E> Result(Unexpected<F> failure)
      : state_(std::in_place_index<1>, std::move(failure.error)) {}  // NOLINT
  // Where the error cannot be mistaken for a value, it converts by itself.
  template <typename F>
  requires(std::is_convertible_v<F&&, E> && !std::is_convertible_v<F&&, T> && !std::is_same_v<T, E>) Result(F&& error)
      : state_(std::in_place_index<1>, std::forward<F>(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

}  // namespace talvo
