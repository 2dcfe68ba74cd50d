#pragma once
// Errors as values: a command either yields a value or one human-readable text.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvel {

struct Error {
  std::string message;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  // Accepts anything that converts to T (e.g. json for an ordered_json result).
  // bugprone-forwarding-reference-overload reads this as hiding the copy and move
  // constructors, but a Result never converts to T, so the constraint excludes it.
  // NOLINTBEGIN(bugprone-forwarding-reference-overload)
  template <typename U>
  requires(std::is_convertible_v<U, T> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
           !std::is_same_v<std::remove_cvref_t<U>, Error>) Result(U&& value)
      : state_(std::in_place_index<0>, T(std::forward<U>(value))) {}
  // NOLINTEND(bugprone-forwarding-reference-overload)
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).message; }

 private:
  std::variant<T, Error> state_;
};

// For operations that yield nothing but may fail. (Not "Status": Xlib defines that as a macro.)
struct Done {};
using Outcome = Result<Done>;
inline Outcome succeeded() { return Done{}; }

}  // namespace quorvel
