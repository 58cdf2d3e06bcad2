// Text cut into words at separator characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The runs of text between the characters is_separator accepts, in order;
// separators next to each other or at either end give no empty words.
template <typename IsSeparator>
std::vector<std::string> SplitAt(std::string_view text, IsSeparator is_separator) {
  std::vector<std::string> words;
  std::string word;
  for (const char ch : text) {
    if (is_separator(ch)) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace platform
