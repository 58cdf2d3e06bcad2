// A small model of a VT/xterm screen: applies the bytes the presenter sends
// and keeps what each cell shows, so tests compare screens, not byte strings.
// It knows what the terminal declares: with background-colour erase, erased
// and scrolled-in cells take the current colours, without it the terminal's
// defaults (tmux's scrolls take them whatever it declares); repeat (REP) is
// refused unless declared, and must follow an ASCII character directly (tmux
// repeats no other); scroll margins and colours it does not have are refused.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

struct VtCell {
  std::string glyph = " ";
  std::string sgr = "0";  // canonical: see VtModel::CanonicalSgr
  bool operator==(const VtCell&) const = default;
};

inline void PrintTo(const VtCell& cell, std::ostream* os) { *os << "'" << cell.glyph << "' in " << cell.sgr; }

struct VtTraits {
  bool bce = true;  // erases take the current background
  bool rep = true;  // REP is understood
  bool csr = true;  // scroll margins are understood
  int colours = 256;  // SGR 30-37 and 40-47 from 8, 90-97 and 100-107 from 16
  bool scroll_fills_current = false;  // scrolls take the current background, bce or not (tmux)
};

class VtModel {
 public:
  VtModel(int columns, int rows, VtTraits traits = {})
      : columns_(columns), rows_(rows), traits_(traits), cells_(columns * rows), bottom_(rows - 1) {}

  // Applies bytes; false (with `error` set) on anything the presenter should not send.
  bool Apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        repeatable_ = std::move(last_glyph_);
        last_glyph_.clear();
        if (!Escape(bytes, i)) return false;
        continue;
      }
      if (b == '\r' || b == '\n' || b == '\b') {
        last_glyph_.clear();
        Control(b);
        ++i;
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

  // The SGR parameters as the model keeps them: "0", then 1 (bold), 4, 5, 7,
  // then the foreground and the background colour when not the default.
  static std::string CanonicalSgr(std::string_view params) {
    Attributes a;
    a.Apply(Numbers(params));
    return a.Canonical();
  }
  // What of an SGR shows on a blank: neither the foreground nor bold do.
  static std::string BlankLook(std::string_view params) {
    Attributes a;
    a.Apply(Numbers(params));
    a.bold = false;
    a.fg = -1;
    return a.Canonical();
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
  int erases() const { return erases_; }
  int repeats() const { return repeats_; }

 private:
  struct Attributes {
    bool bold = false, underline = false, blink = false, reverse = false;
    int fg = -1, bg = -1;
    void Apply(const std::vector<int>& p) {
      for (int v : p) {
        if (v <= 0) {
          *this = Attributes{};
        } else if (v == 1) {
          bold = true;
        } else if (v == 4) {
          underline = true;
        } else if (v == 5) {
          blink = true;
        } else if (v == 7) {
          reverse = true;
        } else if (v == 22) {
          bold = false;
        } else if (v == 24) {
          underline = false;
        } else if (v == 25) {
          blink = false;
        } else if (v == 27) {
          reverse = false;
        } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
          fg = v;
        } else if (v == 39) {
          fg = -1;
        } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
          bg = v;
        } else if (v == 49) {
          bg = -1;
        }
      }
    }
    std::string Canonical() const {
      std::string s = "0";
      if (bold) s += ";1";
      if (underline) s += ";4";
      if (blink) s += ";5";
      if (reverse) s += ";7";
      if (fg >= 0) s += ";" + std::to_string(fg);
      if (bg >= 0) s += ";" + std::to_string(bg);
      return s;
    }
  };

  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  // What an erase leaves in a cell, and what a scroll brings in.
  VtCell Blank() const { return VtCell{" ", traits_.bce ? attributes_.Canonical() : "0"}; }
  VtCell ScrolledInBlank() const {
    return traits_.scroll_fills_current ? VtCell{" ", attributes_.Canonical()} : Blank();
  }

  // An SGR whose colours the terminal does not have.
  std::string ColourRefused(const std::vector<int>& p) const {
    for (int v : p) {
      const bool basic = (v >= 30 && v <= 37) || (v >= 40 && v <= 47);
      const bool bright = (v >= 90 && v <= 97) || (v >= 100 && v <= 107);
      if ((basic && traits_.colours < 8) || (bright && traits_.colours < 16)) {
        return "SGR " + std::to_string(v) + " on a terminal of " + std::to_string(traits_.colours) + " colours";
      }
    }
    return {};
  }

  void Put(const std::string& glyph) {
    last_glyph_ = glyph;
    if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_) return;
    cells_[row_ * columns_ + column_] = VtCell{glyph, attributes_.Canonical()};
    if (column_ < columns_ - 1) ++column_;  // no autowrap
  }

  void Control(unsigned char b) {
    if (b == '\r') {
      column_ = 0;
    } else if (b == '\b') {
      if (column_ > 0) --column_;
    } else if (row_ == bottom_) {
      ScrollRegion(1);
    } else if (row_ < rows_ - 1) {
      ++row_;
    }
  }

  void ScrollRegion(int count) {
    ++scroll_operations_;
    const VtCell blank = ScrolledInBlank();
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

  void EraseCells(int row, int from, int to) {
    ++erases_;
    for (int c = std::max(0, from); c < std::min(columns_, to); ++c) cells_[row * columns_ + c] = Blank();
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
    const std::string glyph = repeatable_;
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
      case 'C': column_ = std::min(columns_ - 1, column_ + arg(0, 1)); return true;
      case 'D': column_ = std::max(0, column_ - arg(0, 1)); return true;
      case 'm':
        if (const std::string refused = ColourRefused(p); !refused.empty()) return Fail(refused);
        attributes_.Apply(p);
        return true;
      case 'J':
        if (params != "2") return Fail("ED " + std::string(params));
        ++clears_;
        for (auto& cell : cells_) cell = Blank();
        return true;
      case 'K':
        if (!params.empty() && params != "0") return Fail("EL " + std::string(params));
        EraseCells(row_, column_, columns_);
        return true;
      case 'X':
        EraseCells(row_, column_, column_ + arg(0, 1));
        return true;
      case 'b':
        if (!traits_.rep) return Fail("REP on a terminal without it");
        if (glyph.empty()) return Fail("REP not after a character");
        if (glyph.size() > 1) return Fail("REP of a character outside ASCII");  // as tmux, which ignores it
        ++repeats_;
        for (int n = arg(0, 1); n > 0; --n) Put(glyph);
        last_glyph_.clear();
        return true;
      case 'r':
        if (!traits_.csr) return Fail("scroll margins on a terminal without them");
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
  VtTraits traits_;
  std::vector<VtCell> cells_;
  int row_ = 0;
  int column_ = 0;
  int saved_row_ = 0;
  int saved_column_ = 0;
  int top_ = 0;
  int bottom_;
  Attributes attributes_;
  std::string last_glyph_;  // the character just written
  std::string repeatable_;  // the one before the sequence being read: REP repeats it
  bool cursor_visible_ = true;
  std::string cursor_shape_;
  std::string error_;
  int scroll_operations_ = 0;
  int clears_ = 0;
  int erases_ = 0;
  int repeats_ = 0;
};

}  // namespace terminal_test
