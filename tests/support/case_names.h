// Readable names for the cases of parameterized suites: the same names at
// every test discovery (so ctest can rerun what failed), and words rather
// than bytes. A case type with a `name` field is named by it; any other by
// the text its PrintTo gives.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

// The letters and digits of text, each word begun in capitals:
// "full offer: left then insert" gives "FullOfferLeftThenInsert".
// Numbers that stand apart stay apart: "sections 2 25" gives "Sections2_25".
inline std::string CaseNameFrom(std::string_view text) {
  std::string name;
  bool word_start = true;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80 && std::isalnum(byte)) {
      if (word_start && std::isdigit(byte) && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) {
        name += '_';
      }
      name += word_start ? static_cast<char>(std::toupper(byte)) : ch;
      word_start = false;
    } else {
      word_start = true;
    }
  }
  return name;
}

// Text with its signs spelled out, for names of cases that differ only in
// them: "[X:a]" gives "open X colon a close"; a long text is cut, with its length.
inline std::string SpelledOut(std::string_view text, std::size_t longest = 24) {
  std::string words;
  for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '[': words += " open "; break;
      case ']': words += " close "; break;
      case ':': words += " colon "; break;
      case '-': words += " minus "; break;
      case '+': words += " plus "; break;
      case ' ': words += " blank "; break;
      case '$': words += " dollar "; break;
      case '.': words += " dot "; break;
      case '\\': words += " backslash "; break;
      default:
        if (byte < 0x80 && std::isalnum(byte)) {
          words += static_cast<char>(byte);
        } else {
          static constexpr char Hex[] = "0123456789ABCDEF";
          words += std::string(" x") + Hex[byte >> 4] + Hex[byte & 15] + " ";
        }
    }
  }
  if (text.size() > longest) words += " and more " + std::to_string(text.size()) + " characters";
  return text.empty() ? "empty" : words;
}

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name;
    if constexpr (requires { info.param.name; }) {
      name = CaseNameFrom(info.param.name);
    } else {
      name = CaseNameFrom(::testing::PrintToString(info.param));
    }
    return name.empty() ? "Case" + std::to_string(info.index) : name;
  }
};

}  // namespace test_support
