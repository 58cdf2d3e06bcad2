#include "platform/runtime/text_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_files.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kAppendScanBytes = 128;

enum OpenHow { kRewrite, kReset, kAppend };

// Run-time error of a failed DOS write.
int WriteErrorOf(int dos_error) { return dos_error == dos_error::kWriteFault ? io_error::kDeviceWriteFault : dos_error; }

void Fail(int code) {
  if (code != 0) SetIOResult(code);
}

}  // namespace

TextFile::~TextFile() {
  // Like the run time, a file variable that goes away unclosed loses its
  // buffer; only the handle is given back.
  if (mode_ != Mode::kClosed) DosClose(handle_);
}

bool TextFile::Blocked() const { return PendingIOResult() != 0; }

void TextFile::Release() {
  mode_ = Mode::kClosed;
  is_device_ = false;
  raw_ = false;
  buffer_pos_ = buffer_end_ = 0;
  at_end_ = false;
}

void TextFile::Assign(std::string_view name) {
  if (mode_ != Mode::kClosed) {
    DosClose(handle_);
    Release();
  }
  name_ = std::string(name.substr(0, 255));
  assigned_ = true;
}

void TextFile::Open(int how) {
  if (Blocked()) return;
  if (!assigned_) return Fail(io_error::kNotAssigned);
  if (mode_ != Mode::kClosed) {
    Close();
    if (Blocked()) return;
  }
  std::uint16_t handle = 0;
  int error = dos_error::kNone;
  switch (how) {
    case kRewrite: error = DosCreate(name_, 0, handle); break;
    case kReset: error = DosOpen(name_, kOpenRead, handle); break;
    default: error = DosOpen(name_, kOpenReadWrite, handle); break;
  }
  if (error != 0) return Fail(error);
  handle_ = handle;
  is_device_ = DosIsDevice(handle);
  mode_ = how == kReset ? Mode::kInput : Mode::kOutput;
  buffer_pos_ = buffer_end_ = 0;
  at_end_ = false;
  if (how == kAppend && !is_device_) {
    // Appending goes on over a Ctrl-Z that ends the old text.
    std::uint32_t end = 0;
    DosSeek(handle_, kSeekFromEnd, 0, end);
    const std::uint32_t scan_from = end > kAppendScanBytes ? end - kAppendScanBytes : 0;
    std::uint32_t at = 0;
    DosSeek(handle_, kSeekFromStart, static_cast<std::int32_t>(scan_from), at);
    char tail[kAppendScanBytes];
    std::uint16_t got = 0;
    DosRead(handle_, tail, static_cast<std::uint16_t>(end - scan_from), got);
    const char* ctrl_z = std::find(tail, tail + got, kCtrlZ);
    const std::uint32_t append_at = scan_from + static_cast<std::uint32_t>(ctrl_z - tail);
    DosSeek(handle_, kSeekFromStart, static_cast<std::int32_t>(append_at), at);
    if (append_at < end) {
      std::uint16_t none = 0;
      DosWrite(handle_, tail, 0, none);  // cut the old end marker and what follows it
    }
  }
}

void TextFile::Rewrite() { Open(kRewrite); }
void TextFile::Reset() { Open(kReset); }
void TextFile::Append() { Open(kAppend); }

bool TextFile::FlushBuffer() {
  if (buffer_pos_ == 0) return true;
  std::uint16_t done = 0;
  const std::uint16_t count = static_cast<std::uint16_t>(buffer_pos_);
  const int error = DosWrite(handle_, buffer_, count, done);
  buffer_pos_ = 0;
  if (error != 0) {
    Fail(WriteErrorOf(error));
    return false;
  }
  if (done < count) {
    Fail(is_device_ ? io_error::kDeviceWriteFault : io_error::kDiskWrite);
    return false;
  }
  return true;
}

void TextFile::Close() {
  if (Blocked()) return;
  if (mode_ == Mode::kClosed) return Fail(io_error::kNotOpen);
  if (mode_ == Mode::kOutput) FlushBuffer();  // a failure stays pending: 101
  DosClose(handle_);
  Release();
}

void TextFile::FillBuffer() {
  std::uint16_t done = 0;
  const int error = DosRead(handle_, buffer_, static_cast<std::uint16_t>(kTextBufferSize), done);
  buffer_pos_ = 0;
  buffer_end_ = done;
  if (error != 0) {
    at_end_ = true;
    Fail(io_error::kDiskRead);
  } else if (done == 0) {
    at_end_ = true;
  }
}

int TextFile::PeekByte() {
  while (buffer_pos_ >= buffer_end_) {
    if (at_end_ || Blocked()) return -1;
    FillBuffer();
  }
  const char ch = buffer_[buffer_pos_];
  if (ch == kCtrlZ) return -1;
  return static_cast<unsigned char>(ch);
}

void TextFile::ReadLn(String& line) {
  if (Blocked()) return;
  if (mode_ != Mode::kInput) return Fail(mode_ == Mode::kClosed ? io_error::kNotOpen : io_error::kNotOpenForInput);
  line = "";
  for (;;) {
    const int ch = PeekByte();
    if (ch < 0) break;
    ++buffer_pos_;
    // A DOS text line ends at CR; an LF right after it belongs to the line
    // end, an LF elsewhere is an ordinary character.
    if (ch == '\r') {
      if (PeekByte() == '\n') ++buffer_pos_;
      break;
    }
    if (line.Length() < String::kCapacity) line.Append(static_cast<char>(ch));
  }
}

void TextFile::ReadLn() {
  String skipped;
  ReadLn(skipped);
}

bool TextFile::Eof() {
  if (Blocked()) return true;
  if (mode_ != Mode::kInput) {
    Fail(mode_ == Mode::kClosed ? io_error::kNotOpen : io_error::kNotOpenForInput);
    return true;
  }
  return PeekByte() < 0;
}

void TextFile::PutBytes(const char* bytes, std::size_t count) {
  if (Blocked()) return;
  if (mode_ != Mode::kOutput) return Fail(mode_ == Mode::kClosed ? io_error::kNotOpen : io_error::kNotOpenForOutput);
  while (count > 0) {
    const std::size_t room = kTextBufferSize - buffer_pos_;
    const std::size_t n = std::min(room, count);
    std::memcpy(buffer_ + buffer_pos_, bytes, n);
    buffer_pos_ += n;
    bytes += n;
    count -= n;
    if (buffer_pos_ == kTextBufferSize && !FlushBuffer()) return;
  }
  // A device gets every write at once, so the printer is never behind.
  if (is_device_) FlushBuffer();
}

void TextFile::Write(std::string_view text) { PutBytes(text.data(), text.size()); }

void TextFile::Write(char ch) { PutBytes(&ch, 1); }

void TextFile::WriteLn(std::string_view text) {
  if (Blocked()) return;
  if (mode_ != Mode::kOutput) return Fail(mode_ == Mode::kClosed ? io_error::kNotOpen : io_error::kNotOpenForOutput);
  std::string line(text);
  line += "\r\n";
  PutBytes(line.data(), line.size());
}

void TextFile::Flush() {
  if (Blocked()) return;
  if (mode_ == Mode::kClosed) return Fail(io_error::kNotOpen);
  if (mode_ == Mode::kOutput) FlushBuffer();
}

void TextFile::Erase() {
  if (Blocked()) return;
  if (!assigned_) return Fail(io_error::kNotAssigned);
  if (mode_ != Mode::kClosed) {
    DosClose(handle_);
    Release();
  }
  Fail(DosDelete(name_));
}

void TextFile::SetRawMode(bool raw) {
  if (Blocked()) return;
  if (mode_ == Mode::kClosed) return Fail(io_error::kNotOpen);
  raw_ = raw;
  if (is_device_) Fail(DosSetRawMode(handle_, raw));
}

long TextFile::Size() {
  if (Blocked()) return -1;
  if (mode_ == Mode::kClosed) {
    Fail(io_error::kNotOpen);
    return -1;
  }
  if (is_device_) return 0;
  std::uint32_t at = 0;
  if (int error = DosSeek(handle_, kSeekFromCurrent, 0, at)) {
    Fail(error);
    return -1;
  }
  if (mode_ == Mode::kOutput) return static_cast<long>(at + buffer_pos_);
  std::uint32_t end = 0;
  DosSeek(handle_, kSeekFromEnd, 0, end);
  DosSeek(handle_, kSeekFromStart, static_cast<std::int32_t>(at), at);
  return static_cast<long>(end);
}

void TextFile::Truncate(long length) {
  if (Blocked()) return;
  if (mode_ != Mode::kOutput) return Fail(mode_ == Mode::kClosed ? io_error::kNotOpen : io_error::kNotOpenForOutput);
  if (is_device_) return;
  if (!FlushBuffer()) return;
  std::uint32_t at = 0;
  if (int error = DosSeek(handle_, kSeekFromStart, static_cast<std::int32_t>(std::max(length, 0L)), at)) {
    return Fail(error);
  }
  std::uint16_t none = 0;
  Fail(DosWrite(handle_, buffer_, 0, none));
}

void TruncateFile(std::string_view dos_name, long length) {
  if (PendingIOResult() != 0) return;
  std::uint16_t handle = 0;
  if (int error = DosOpen(dos_name, kOpenWrite, handle)) return Fail(error);
  std::uint32_t at = 0;
  int error = DosSeek(handle, kSeekFromStart, static_cast<std::int32_t>(std::max(length, 0L)), at);
  std::uint16_t none = 0;
  char unused = 0;
  if (error == 0) error = DosWrite(handle, &unused, 0, none);
  DosClose(handle);
  Fail(error);
}

long FileLength(std::string_view dos_name) {
  if (PendingIOResult() != 0) return -1;
  std::uint16_t handle = 0;
  if (int error = DosOpen(dos_name, kOpenRead, handle)) {
    Fail(error);
    return -1;
  }
  std::uint32_t end = 0;
  DosSeek(handle, kSeekFromEnd, 0, end);
  DosClose(handle);
  return static_cast<long>(end);
}

}  // namespace platform
