#include "tools/docbuilder/emit.h"

#include <cstdio>

namespace docbuilder {
namespace {

// Bytes as string-literal pieces: large literals compile far faster than
// brace lists of numbers. Every non-printable byte is a 3-digit octal escape,
// so a following digit is never taken into it.
void AppendBytes(std::string& out, const std::uint8_t* bytes, std::size_t size) {
  constexpr std::size_t PerLine = 96;
  for (std::size_t i = 0; i < size; i += PerLine) {
    out += "    \"";
    for (std::size_t k = i; k < i + PerLine && k < size; ++k) {
      const std::uint8_t b = bytes[k];
      if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
        out += static_cast<char>(b);
      } else {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03o", b);
        out += escape;
      }
    }
    out += "\"\n";
  }
}

void AppendArray(std::string& out, const std::string& name, const std::uint8_t* bytes, std::size_t size) {
  // One byte more for the literal's terminating zero, which nothing reads.
  out += "constexpr char " + name + "[" + std::to_string(size) + " + 1] =\n";
  AppendBytes(out, bytes, size);
  out += ";\n\n";
}

}  // namespace

std::string EmitLinkedDocument(const DocumentImage& image, const std::string& document_name) {
  std::string out;
  out += "// The linked document \"" + document_name + "\", made by docbuild from documents/" + document_name +
         ".\n// Generated: do not edit.\n";
  out += "#include <cstdint>\n\n#include \"document/linked.h\"\n\nnamespace {\n\n";
  AppendArray(out, "Block", image.block.data(), image.block.size());
  for (std::size_t k = 0; k < image.parts.size(); ++k) {
    AppendArray(out, "Part" + std::to_string(k + 1), image.parts[k].data(), image.parts[k].size());
  }
  AppendArray(out, "WordTable", image.word_table.data(), image.word_table.size());
  out += "const std::uint8_t* Bytes(const char* data) { return reinterpret_cast<const std::uint8_t*>(data); }\n\n";
  out += "}  // namespace\n\nnamespace document {\n\n";
  out += "const LinkedDocument& GetLinkedDocument() {\n";
  out += "  static const std::uint8_t* const parts[] = {";
  for (std::size_t k = 0; k < image.parts.size(); ++k) {
    out += (k ? ", " : "") + std::string("Bytes(Part") + std::to_string(k + 1) + ")";
  }
  out += "};\n";
  out += "  static const LinkedDocument document{Bytes(Block), parts, " + std::to_string(image.parts.size()) +
         ", Bytes(WordTable)};\n";
  out += "  return document;\n}\n\n}  // namespace document\n";
  return out;
}

}  // namespace docbuilder
