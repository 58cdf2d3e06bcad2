// Length-prefixed strings of the run time: one length byte and up to
// Capacity character bytes (code page 437). Assignment cuts to capacity.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

template <std::size_t N>
class PString {
  static_assert(N >= 1 && N <= 255);

 public:
  static constexpr std::size_t Capacity = N;

  constexpr PString() = default;
  PString(std::string_view text) { Assign(text); }  // NOLINT: implicit like the run time's strings
  PString(const char* text) { Assign(std::string_view(text)); }
  template <std::size_t Other>
  PString(const PString<Other>& other) {  // NOLINT
    Assign(other.View());
  }

  template <std::size_t Other>
  PString& operator=(const PString<Other>& other) {
    Assign(other.View());
    return *this;
  }
  PString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  PString& operator=(const char* text) {
    Assign(std::string_view(text));
    return *this;
  }

  void Assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), Capacity);
    // memmove: the source may overlap when a string is assigned a part of itself
    std::memmove(chars_, text.data(), n);
    length_ = static_cast<std::uint8_t>(n);
  }

  // Appends as much of text as fits; the rest is dropped.
  PString& Append(std::string_view text) {
    const std::size_t room = Capacity - length_;
    const std::size_t n = std::min(room, text.size());
    std::memmove(chars_ + length_, text.data(), n);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  PString& Append(char ch) { return Append(std::string_view(&ch, 1)); }
  PString& Append(std::uint8_t ch) { return Append(static_cast<char>(ch)); }
  template <std::size_t Other>
  PString& Append(const PString<Other>& other) {
    return Append(other.View());
  }
  template <typename T>
  PString& operator+=(const T& text) {
    return Append(text);
  }

  std::uint8_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  // Sets the length byte; characters beyond the old length keep what they held.
  void SetLength(std::size_t n) { length_ = static_cast<std::uint8_t>(std::min(n, Capacity)); }

  // 1-based character access, as the run time counts.
  std::uint8_t At(std::size_t position) const { return static_cast<std::uint8_t>(chars_[position - 1]); }
  void SetAt(std::size_t position, std::uint8_t ch) { chars_[position - 1] = static_cast<char>(ch); }
  // 0-based access for plain loops.
  std::uint8_t operator[](std::size_t index) const { return static_cast<std::uint8_t>(chars_[index]); }

  std::string_view View() const { return std::string_view(chars_, length_); }
  std::string Str() const { return std::string(View()); }
  const char* Data() const { return chars_; }
  char* Data() { return chars_; }

  // Characters from 1-based position, count at most; empty when position is past the end.
  PString Copy(std::size_t position, std::size_t count) const {
    if (position < 1 || position > length_) return PString();
    return PString(View().substr(position - 1, count));
  }

  // 1-based position of the first ch, 0 when absent.
  std::size_t Pos(char ch) const {
    const auto at = View().find(ch);
    return at == std::string_view::npos ? 0 : at + 1;
  }

  template <std::size_t Other>
  bool operator==(const PString<Other>& other) const {
    return View() == other.View();
  }
  bool operator==(std::string_view other) const { return View() == other; }

 private:
  std::uint8_t length_ = 0;
  char chars_[Capacity] = {};
};

using String = PString<255>;

template <std::size_t A, std::size_t B>
String operator+(const PString<A>& left, const PString<B>& right) {
  String result(left);
  result.Append(right);
  return result;
}
template <std::size_t A>
String operator+(const PString<A>& left, std::string_view right) {
  String result(left);
  result.Append(right);
  return result;
}
template <std::size_t A>
String operator+(std::string_view left, const PString<A>& right) {
  String result(left);
  result.Append(right);
  return result;
}

}  // namespace platform
