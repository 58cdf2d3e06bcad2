/*
 * Carries out text input and output over DOS handles and reports failures through the pending I/O
 * result. Open sets the mode. Input then runs through PeekByte and FillBuffer, file output through
 * PutBytes and FlushBuffer, and device output through held_ and Deliver. Input and file output
 * share buffer_ and buffer_pos_, so the mode decides what these hold. A name must be assigned
 * before the file is opened, and output still buffered reaches the disk only through Flush or
 * Close.
 */
#include "platform/runtime/text_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_files.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr char CtrlZ = 0x1A;

// Run-time error of a failed DOS write.
int WriteErrorOf(int dos_error) { return dos_error == dos_error::WriteFault ? io_error::DeviceWriteFault : dos_error; }

// Code 0 is ignored, so callers can hand on a DOS result unchecked, and a later success does not
// wipe out an error that is already pending.
void Fail(int code) {
  if (code != 0) SetIOResult(code);
}

}  // namespace

TextFile::~TextFile() {
  // Like the run time, a file variable that goes away unclosed loses its
  // buffer; only the handle is given back.
  if (mode_ != Mode::Closed) DosClose(handle_);
}

bool TextFile::Blocked() const { return PendingIOResult() != 0; }

// Resets the state of one opening but keeps name_ and assigned_, so the file can be opened again
// without a new Assign. It neither writes the buffer nor closes the handle: callers do that first.
void TextFile::Release() {
  mode_ = Mode::Closed;
  is_device_ = false;
  raw_ = false;
  buffer_pos_ = buffer_end_ = 0;
  at_end_ = false;
  held_.clear();
  device_busy_ = false;
  append_start_ = -1;
  append_marker_ = false;
}

void TextFile::Assign(std::string_view name) {
  // An open file is closed here without writing its buffer. A pending result does not stop Assign,
  // unlike the operations that test Blocked().
  if (mode_ != Mode::Closed) {
    DosClose(handle_);
    Release();
  }
  name_ = std::string(name.substr(0, 255));
  assigned_ = true;
}

void TextFile::Open(OpenHow how) {
  if (Blocked()) return;
  if (!assigned_) return Fail(io_error::NotAssigned);
  // Reopening an open file closes it first, which also writes its buffer. If that write fails, the
  // new opening does not take place.
  if (mode_ != Mode::Closed) {
    Close();
    if (Blocked()) return;
  }
  std::uint16_t handle = 0;
  int error = dos_error::None;
  switch (how) {
    case OpenHow::Rewrite: error = DosCreate(name_, 0, handle); break;
    case OpenHow::Reset: error = DosOpen(name_, OpenRead, handle); break;
    // Append needs read access as well, because the last byte is read below to look for the end
    // marker.
    default: error = DosOpen(name_, OpenReadWrite, handle); break;
  }
  // On failure mode_ is still Closed, so the handle is never taken for an open one.
  if (error != 0) return Fail(error);
  handle_ = handle;
  is_device_ = DosIsDevice(handle);
  mode_ = how == OpenHow::Reset ? Mode::Input : Mode::Output;
  buffer_pos_ = buffer_end_ = 0;
  at_end_ = false;
  if (how == OpenHow::Append && !is_device_) {
    // Only a Ctrl-Z that is the very last byte ends the old text, as DOS
    // programs left it; anywhere else it is content, which stays.
    std::uint32_t end = 0;
    DosSeek(handle_, SeekFromEnd, 0, end);
    std::uint32_t at = end;
    char last = 0;
    std::uint16_t got = 0;
    // An empty file has no last byte: got stays 0 and no marker is found.
    if (end > 0) {
      DosSeek(handle_, SeekFromStart, static_cast<std::int32_t>(end - 1), at);
      DosRead(handle_, &last, 1, got);
    }
    append_marker_ = got == 1 && last == CtrlZ;
    // With 100 bytes ending in Ctrl-Z, writing starts at 99 and append_start_ becomes 99; without
    // the marker both are 100.
    DosSeek(handle_, SeekFromStart, static_cast<std::int32_t>(append_marker_ ? end - 1 : end), at);
    if (append_marker_) {
      std::uint16_t none = 0;
      DosWrite(handle_, &last, 0, none);  // the new text replaces the marker
    }
    append_start_ = static_cast<long>(at);
  }
}

void TextFile::Rewrite() { Open(OpenHow::Rewrite); }
void TextFile::Reset() { Open(OpenHow::Reset); }
void TextFile::Append() { Open(OpenHow::Append); }

bool TextFile::FlushBuffer() {
  if (buffer_pos_ == 0) return true;
  std::uint16_t done = 0;
  const std::uint16_t count = static_cast<std::uint16_t>(buffer_pos_);
  const int error = DosWrite(handle_, buffer_, count, done);
  // The buffer is emptied before the result is looked at, so bytes of a failed write are dropped
  // and not tried again by Close or a later Flush.
  buffer_pos_ = 0;
  if (error != 0) {
    Fail(WriteErrorOf(error));
    return false;
  }
  // DOS reports a full disk as a short count without an error code, so the count has to be checked
  // too.
  if (done < count) {
    Fail(is_device_ ? io_error::DeviceWriteFault : io_error::DiskWrite);
    return false;
  }
  return true;
}

// Sends held_ in order until all is taken or the device is not ready. True means only that nothing
// failed: bytes may still be held, which is why Close also looks at held_.
bool TextFile::Deliver() {
  device_busy_ = false;
  std::size_t sent = 0;
  while (sent < held_.size()) {
    // A DOS write counts in 16 bits, so 70000 held bytes go out as 65535 and then 4465.
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(held_.size() - sent, 0xFFFF));
    std::uint16_t done = 0;
    const int error = DosWrite(handle_, held_.data() + sent, count, done);
    // Counted before the error is examined, because a device may take some bytes and then report
    // that it is not ready. Those must not be sent twice.
    sent += done;
    if (error == dos_error::NotReady) {
      device_busy_ = true;
      break;
    }
    if (error != 0 || done < count) {
      held_.clear();
      Fail(error != 0 ? WriteErrorOf(error) : io_error::DeviceWriteFault);
      return false;
    }
  }
  held_.erase(0, sent);
  return true;
}

void TextFile::Close() {
  if (Blocked()) return;
  if (mode_ == Mode::Closed) return Fail(io_error::NotOpen);
  if (mode_ == Mode::Output && is_device_) {
    // What the device has not taken by now is lost, and that is a failure.
    if (Deliver() && !held_.empty()) Fail(io_error::DeviceWriteFault);
  } else if (mode_ == Mode::Output) {
    FlushBuffer();  // a failure stays pending: 101
  }
  // Reached after a failed write as well, so the handle is given back either way.
  DosClose(handle_);
  Release();
}

void TextFile::FillBuffer() {
  std::uint16_t done = 0;
  const int error = DosRead(handle_, buffer_, static_cast<std::uint16_t>(TextBufferSize), done);
  buffer_pos_ = 0;
  buffer_end_ = done;
  // An error sets at_end_ too, so that reading does not start again once the pending result has
  // been taken.
  if (error != 0) {
    at_end_ = true;
    Fail(io_error::DiskRead);
  } else if (done == 0) {
    at_end_ = true;
  }
}

// Looks at the next byte without consuming it; callers advance buffer_pos_ themselves. A Ctrl-Z is
// therefore never passed, and each later call meets it again.
int TextFile::PeekByte() {
  while (buffer_pos_ >= buffer_end_) {
    if (at_end_ || Blocked()) return -1;
    FillBuffer();
  }
  const char ch = buffer_[buffer_pos_];
  if (ch == CtrlZ) return -1;
  // The cast keeps byte FFh at 255; as a signed char it would be -1 and look like the end of the
  // text.
  return static_cast<unsigned char>(ch);
}

void TextFile::ReadLn(String& line) {
  if (Blocked()) return;
  if (mode_ != Mode::Input) return Fail(mode_ == Mode::Closed ? io_error::NotOpen : io_error::NotOpenForInput);
  line = "";
  for (;;) {
    const int ch = PeekByte();
    if (ch < 0) break;
    ++buffer_pos_;
    // A DOS text line ends at CR; an LF right after it belongs to the line
    // end, an LF elsewhere is an ordinary character.
    if (ch == '\r') {
      // When CR was the last byte in the buffer, this call refills it, so a CR LF pair split
      // between two reads still counts as one line end.
      if (PeekByte() == '\n') ++buffer_pos_;
      break;
    }
    // Characters beyond the capacity are still consumed, so the next ReadLn starts at the next
    // line and not in the middle of this one.
    if (line.Length() < String::Capacity) line.Append(static_cast<char>(ch));
  }
}

void TextFile::ReadLn() {
  String skipped;
  ReadLn(skipped);
}

bool TextFile::Eof() {
  // Answering true on an error lets a loop that reads until Eof come to an end.
  if (Blocked()) return true;
  if (mode_ != Mode::Input) {
    Fail(mode_ == Mode::Closed ? io_error::NotOpen : io_error::NotOpenForInput);
    return true;
  }
  return PeekByte() < 0;
}

void TextFile::PutBytes(const char* bytes, std::size_t count) {
  if (Blocked()) return;
  if (mode_ != Mode::Output) return Fail(mode_ == Mode::Closed ? io_error::NotOpen : io_error::NotOpenForOutput);
  if (is_device_) {
    held_.append(bytes, count);
    // A busy device is tried again on each call once the block size is reached; what it refuses
    // stays in held_, which has no upper limit here.
    if (held_.size() >= DeviceBlockSize) Deliver();
    return;
  }
  while (count > 0) {
    // Never 0, since a full buffer is flushed at once. With 1000 bytes buffered, 100 new ones are
    // split: 24 fill the buffer, and 76 start the next.
    const std::size_t room = TextBufferSize - buffer_pos_;
    const std::size_t n = std::min(room, count);
    std::memcpy(buffer_ + buffer_pos_, bytes, n);
    buffer_pos_ += n;
    bytes += n;
    count -= n;
    if (buffer_pos_ == TextBufferSize && !FlushBuffer()) return;
  }
}

void TextFile::Write(std::string_view text) { PutBytes(text.data(), text.size()); }

void TextFile::Write(char ch) { PutBytes(&ch, 1); }

void TextFile::WriteLn(std::string_view text) {
  if (Blocked()) return;
  if (mode_ != Mode::Output) return Fail(mode_ == Mode::Closed ? io_error::NotOpen : io_error::NotOpenForOutput);
  std::string line(text);
  line += "\r\n";
  PutBytes(line.data(), line.size());
}

void TextFile::Flush() {
  if (Blocked()) return;
  if (mode_ == Mode::Closed) return Fail(io_error::NotOpen);
  if (mode_ != Mode::Output) return;
  if (is_device_) {
    Deliver();
  } else {
    FlushBuffer();
  }
}

void TextFile::WaitReady(int timeout_ms) {
  if (mode_ == Mode::Output && is_device_) DosWaitOutput(handle_, timeout_ms);
}

void TextFile::DropHeld() {
  held_.clear();
  device_busy_ = false;
}

void TextFile::Erase() {
  if (Blocked()) return;
  if (!assigned_) return Fail(io_error::NotAssigned);
  if (mode_ != Mode::Closed) {
    // Deleted through the handle while it is still open; the close must come after.
    const int error = DosDeleteOpenFile(handle_);
    DosClose(handle_);
    Release();
    return Fail(error);
  }
  Fail(DosDelete(name_));
}

void TextFile::SetRawMode(bool raw) {
  if (Blocked()) return;
  if (mode_ == Mode::Closed) return Fail(io_error::NotOpen);
  raw_ = raw;
  if (is_device_) Fail(DosSetRawMode(handle_, raw));
}

long TextFile::Size() {
  if (Blocked()) return -1;
  if (mode_ == Mode::Closed) {
    Fail(io_error::NotOpen);
    return -1;
  }
  if (is_device_) return 0;
  std::uint32_t at = 0;
  // A seek by 0 from the current place moves nothing and only returns the position.
  if (int error = DosSeek(handle_, SeekFromCurrent, 0, at)) {
    Fail(error);
    return -1;
  }
  if (mode_ == Mode::Output) return static_cast<long>(at + buffer_pos_);
  std::uint32_t end = 0;
  DosSeek(handle_, SeekFromEnd, 0, end);
  // Goes back to where DOS stood, so the next FillBuffer continues after the bytes already
  // buffered.
  DosSeek(handle_, SeekFromStart, static_cast<std::int32_t>(at), at);
  return static_cast<long>(end);
}

void TextFile::Truncate(long length) {
  if (Blocked()) return;
  if (mode_ != Mode::Output) return Fail(mode_ == Mode::Closed ? io_error::NotOpen : io_error::NotOpenForOutput);
  if (is_device_) return;
  length = std::max(length, 0L);
  std::uint32_t at = 0;
  if (int error = DosSeek(handle_, SeekFromCurrent, 0, at)) return Fail(error);
  // Here at is the position on disk, without the buffer. With at 1000, 800 bytes buffered and a
  // cut at 1500, the buffer is written first (1800) and then cut; with a cut at 900 it is simply
  // dropped.
  if (static_cast<long>(at) >= length) {
    buffer_pos_ = 0;  // every buffered byte lies past the cut
  } else if (!FlushBuffer()) {
    return;
  }
  if (int error = DosSeek(handle_, SeekFromStart, static_cast<std::int32_t>(length), at)) return Fail(error);
  std::uint16_t none = 0;
  // A DOS write of 0 bytes sets the end of the file at the current position, so the seek has to
  // come first.
  Fail(DosWrite(handle_, buffer_, 0, none));
}

void TextFile::CutBackAppend() {
  if (Blocked()) return;
  if (mode_ != Mode::Output) return Fail(mode_ == Mode::Closed ? io_error::NotOpen : io_error::NotOpenForOutput);
  if (is_device_ || append_start_ < 0) return;
  Truncate(append_start_);
  // Truncate leaves the position at the cut, so the marker written next lands in its old place:
  // cut to 99, then Ctrl-Z makes 100 bytes again.
  if (Blocked() || !append_marker_) return;
  std::uint16_t put = 0;
  const int error = DosWrite(handle_, &CtrlZ, 1, put);
  if (error != 0) return Fail(WriteErrorOf(error));
  if (put != 1) Fail(io_error::DiskWrite);
}

void TruncateFile(std::string_view dos_name, long length) {
  if (PendingIOResult() != 0) return;
  std::uint16_t handle = 0;
  if (int error = DosOpen(dos_name, OpenWrite, handle)) return Fail(error);
  std::uint32_t at = 0;
  int error = DosSeek(handle, SeekFromStart, static_cast<std::int32_t>(std::max(length, 0L)), at);
  std::uint16_t none = 0;
  char unused = 0;
  if (error == 0) error = DosWrite(handle, &unused, 0, none);
  // Closed before the error is reported, so the handle is given back on failure too.
  DosClose(handle);
  Fail(error);
}

long FileLength(std::string_view dos_name) {
  if (PendingIOResult() != 0) return -1;
  std::uint16_t handle = 0;
  if (int error = DosOpen(dos_name, OpenRead, handle)) {
    Fail(error);
    return -1;
  }
  std::uint32_t end = 0;
  DosSeek(handle, SeekFromEnd, 0, end);
  DosClose(handle);
  return static_cast<long>(end);
}

}  // namespace platform
