// A small model of a VT/xterm screen: applies the bytes the presenter sends
// and keeps what each cell shows, so tests compare screens, not byte strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

struct VtCell {
  std::string glyph = " ";
  std::string sgr = "0";
  bool operator==(const VtCell&) const = default;
};

class VtModel {
 public:
  VtModel(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows), bottom_(rows - 1) {}

  // Applies bytes; false (with `error` set) on anything the presenter should not send.
  bool Apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        if (!Escape(bytes, i)) return false;
        continue;
      }
      if (b < 0x20 || b == 0x7F) return Fail("control byte " + std::to_string(b));
      std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + length > bytes.size()) return Fail("cut UTF-8");
      Put(std::string(bytes.substr(i, length)));
      i += length;
    }
    return true;
  }

  const VtCell& At(int row, int column) const { return cells_[row * columns_ + column]; }
  std::string RowText(int row) const {
    std::string text;
    for (int c = 0; c < columns_; ++c) text += At(row, c).glyph;
    return text;
  }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  const std::string& cursor_shape() const { return cursor_shape_; }
  const std::string& error() const { return error_; }
  int scroll_operations() const { return scroll_operations_; }
  int clears() const { return clears_; }

 private:
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  void Put(const std::string& glyph) {
    if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_) return;
    cells_[row_ * columns_ + column_] = VtCell{glyph, sgr_};
    if (column_ < columns_ - 1) ++column_;  // no autowrap
  }

  void ScrollRegion(int count) {
    ++scroll_operations_;
    const VtCell blank{" ", sgr_};
    if (count > 0) {
      for (int r = top_; r <= bottom_; ++r)
        for (int c = 0; c < columns_; ++c)
          cells_[r * columns_ + c] = r + count <= bottom_ ? cells_[(r + count) * columns_ + c] : blank;
    } else {
      for (int r = bottom_; r >= top_; --r)
        for (int c = 0; c < columns_; ++c)
          cells_[r * columns_ + c] = r + count >= top_ ? cells_[(r + count) * columns_ + c] : blank;
    }
  }

  static std::vector<int> Numbers(std::string_view text) {
    std::vector<int> values;
    int value = -1;
    for (char ch : text) {
      if (ch >= '0' && ch <= '9') {
        value = (value < 0 ? 0 : value) * 10 + (ch - '0');
      } else if (ch == ';') {
        values.push_back(value);
        value = -1;
      }
    }
    values.push_back(value);
    return values;
  }

  bool Escape(std::string_view bytes, std::size_t& i) {
    if (i + 1 >= bytes.size()) return Fail("lone ESC");
    const char kind = bytes[i + 1];
    if (kind == 'D' || kind == 'M') {
      const int edge = kind == 'D' ? bottom_ : top_;
      if (row_ == edge) {
        ScrollRegion(kind == 'D' ? 1 : -1);
      } else {
        row_ += kind == 'D' ? 1 : -1;
      }
      i += 2;
      return true;
    }
    if (kind == '7' || kind == '8') {
      if (kind == '7') {
        saved_row_ = row_;
        saved_column_ = column_;
      } else {
        row_ = saved_row_;
        column_ = saved_column_;
      }
      i += 2;
      return true;
    }
    if (kind != '[') return Fail(std::string("ESC ") + kind);
    std::size_t j = i + 2;
    while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
           static_cast<unsigned char>(bytes[j]) < 0x40)
      ++j;
    if (j >= bytes.size()) return Fail("cut CSI");
    const std::string_view params = bytes.substr(i + 2, j - i - 2);
    const char final_byte = bytes[j];
    i = j + 1;
    const std::vector<int> p = Numbers(params);
    const auto arg = [&](std::size_t k, int fallback) { return k < p.size() && p[k] > 0 ? p[k] : fallback; };
    if (!params.empty() && params[0] == '?') {
      if (params == "?25" && final_byte == 'l') cursor_visible_ = false;
      if (params == "?25" && final_byte == 'h') cursor_visible_ = true;
      return true;  // modes: alternate screen, wrap
    }
    switch (final_byte) {
      case 'H': row_ = arg(0, 1) - 1; column_ = arg(1, 1) - 1; return true;
      case 'G': column_ = arg(0, 1) - 1; return true;
      case 'm': sgr_ = params.empty() ? "0" : std::string(params); return true;
      case 'J':
        if (params != "2") return Fail("ED " + std::string(params));
        ++clears_;
        for (auto& cell : cells_) cell = VtCell{" ", sgr_};
        return true;
      case 'r':
        top_ = arg(0, 1) - 1;
        bottom_ = arg(1, rows_) - 1;
        row_ = 0;
        column_ = 0;
        return true;
      case 'q': cursor_shape_ = std::string(params); return true;
      default: return Fail(std::string("CSI ") + std::string(params) + final_byte);
    }
  }

  int columns_;
  int rows_;
  std::vector<VtCell> cells_;
  int row_ = 0;
  int column_ = 0;
  int saved_row_ = 0;
  int saved_column_ = 0;
  int top_ = 0;
  int bottom_;
  std::string sgr_ = "0";
  bool cursor_visible_ = true;
  std::string cursor_shape_;
  std::string error_;
  int scroll_operations_ = 0;
  int clears_ = 0;
};

}  // namespace terminal_test
