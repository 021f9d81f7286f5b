#pragma once

#include <optional>
#include <string>
#include <utility>

namespace parqueta {

// A value, or the reason there is none: the file code reports failures this way
// so that no exception has to cross into a caller that cannot take one.
template <typename T>
class [[nodiscard]] Result {
 public:
  static Result Ok(T value) { return Result(std::move(value), {}); }
  static Result Fail(std::string error) { return Result(std::nullopt, std::move(error)); }

  bool Succeeded() const { return value_.has_value(); }
  T& Value() { return *value_; }
  const T& Value() const { return *value_; }
  // Empty when the call succeeded.
  const std::string& Error() const { return error_; }

 private:
  Result(std::optional<T> value, std::string error)
      : value_(std::move(value)), error_(std::move(error)) {}

  std::optional<T> value_;
  std::string error_;
};

// The outcome of an operation that gives nothing back but may fail.
class [[nodiscard]] Outcome {
 public:
  static Outcome Ok() { return Outcome({}); }
  static Outcome Fail(std::string error) { return Outcome(std::move(error)); }

  bool Succeeded() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  explicit Outcome(std::string error) : error_(std::move(error)) {}

  std::string error_;
};

}  // namespace parqueta
