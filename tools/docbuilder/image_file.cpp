/*
 * Turns a document image into one string of bytes and back. The layout is a magic line, the block,
 * the number of text parts, each part followed by its used-byte count, and the word table, with a
 * size in front of each byte run. Writer and parser walk the same order, so a change in one needs
 * the same change in the other.
 */
#include "tools/docbuilder/image_file.h"

#include <cstdint>
#include <cstring>

namespace docbuilder {
namespace {

constexpr char Magic[] = "DOCIMAGE1\n";
constexpr std::size_t MagicSize = sizeof Magic - 1;

// Four bytes, lowest first, whatever the byte order of the host: 300 is 12Ch and becomes 2C 01 00
// 00. The value must fit in 32 bits.
void PutCount(std::string& out, std::size_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutBytes(std::string& out, const std::uint8_t* bytes, std::size_t size) {
  PutCount(out, size);
  out.append(reinterpret_cast<const char*>(bytes), size);
}

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool Count(std::size_t& value) {
    // at_ never passes the size, so the subtraction cannot wrap below zero.
    if (bytes_.size() - at_ < 4) return false;
    value = 0;
    for (int k = 0; k < 4; ++k) value |= std::size_t{static_cast<std::uint8_t>(bytes_[at_ + k])} << (8 * k);
    at_ += 4;
    return true;
  }
  bool Bytes(std::vector<std::uint8_t>& out) {
    std::size_t size = 0;
    if (!Count(size) || bytes_.size() - at_ < size) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return true;
  }
  bool Skip(std::size_t size) {
    if (bytes_.size() - at_ < size) return false;
    at_ += size;
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::string SerializeImage(const DocumentImage& image) {
  std::string out(Magic, MagicSize);
  PutBytes(out, image.block.data(), image.block.size());
  PutCount(out, image.parts.size());
  for (std::size_t k = 0; k < image.parts.size(); ++k) {
    PutBytes(out, image.parts[k].data(), image.parts[k].size());
    // A part without a recorded count gets 0, so that parts and counts stay paired for the parser.
    PutCount(out, k < image.part_bytes_used.size() ? image.part_bytes_used[k] : 0);
  }
  PutBytes(out, image.word_table.data(), image.word_table.size());
  return out;
}

// After a failure image holds whatever was read up to that point, so use it only when this returns
// true.
bool ParseImage(const std::string& bytes, DocumentImage& image, std::string& error) {
  Reader in(bytes);
  image = DocumentImage{};
  if (bytes.compare(0, MagicSize, Magic) != 0 || !in.Skip(MagicSize)) {
    error = "not a document image";
    return false;
  }
  std::size_t parts = 0;
  if (!in.Bytes(image.block) || !in.Count(parts)) {
    error = "the block is cut short";
    return false;
  }
  for (std::size_t k = 0; k < parts; ++k) {
    std::vector<std::uint8_t> part;
    std::size_t used = 0;
    if (!in.Bytes(part) || !in.Count(used)) {
      error = "text part " + std::to_string(k + 1) + " is cut short";
      return false;
    }
    image.parts.push_back(std::move(part));
    image.part_bytes_used.push_back(used);
  }
  std::vector<std::uint8_t> table;
  // The size must match before the copy below fills the table, and leftover bytes refuse the image
  // as well.
  if (!in.Bytes(table) || table.size() != image.word_table.size() || !in.AtEnd()) {
    error = "the word table is not " + std::to_string(image.word_table.size()) + " bytes at the end";
    return false;
  }
  std::memcpy(image.word_table.data(), table.data(), table.size());
  return true;
}

std::string ImageFileName(const std::string& document_name) { return document_name + ".image"; }

}  // namespace docbuilder
