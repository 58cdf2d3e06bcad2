// The run time's text files over DOS handles, with the pending I/O result:
// every operation leaves its result (0, or a DOS or run-time error number)
// for IOResult() to take; while a result is pending, file and printer
// operations are not carried out at all.
//
// Run-time errors: 2, 3, 4, 5 from DOS; 100 disk read error, 101 disk write
// error, 102 file not assigned, 103 file not open, 104 not open for input,
// 105 not open for output, 160 device write fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/pstring.h"

namespace platform {

namespace io_error {
constexpr int DiskRead = 100;
constexpr int DiskWrite = 101;
constexpr int NotAssigned = 102;
constexpr int NotOpen = 103;
constexpr int NotOpenForInput = 104;
constexpr int NotOpenForOutput = 105;
constexpr int DeviceWriteFault = 160;
}  // namespace io_error

constexpr std::size_t TextBufferSize = 1024;
// A device (the printer, a FIFO) is written in blocks of this size at least,
// and never waited for: what it does not take at once is held for it.
constexpr std::size_t DeviceBlockSize = 4096;

class TextFile {
 public:
  enum class Mode : std::uint8_t { Closed, Input, Output };

  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Binds the variable to a DOS name; the file must be closed.
  void Assign(std::string_view name);
  void Rewrite();  // create, or empty an existing file; open for output
  void Reset();    // open an existing file for input
  // Opens an existing file for output at its end; a Ctrl-Z that is its very
  // last byte is the old end marker, which the new text replaces.
  void Append();
  // Writes what is buffered (101 when that fails); on a device, bytes it has
  // not taken by now are lost (160).
  void Close();

  // Reads up to the line end (CR, or CR LF) into line, at most 255
  // characters: the rest of a longer line is skipped. Ctrl-Z ends the text.
  void ReadLn(String& line);
  void ReadLn();  // skips a line
  // At the end of the text (the physical end or a Ctrl-Z). True while a
  // result is pending or the file is not open for input.
  bool Eof();

  void Write(std::string_view text);
  void Write(char ch);
  template <std::size_t N>
  void Write(const PString<N>& text) {
    Write(text.View());
  }
  void WriteLn(std::string_view text = {});
  template <std::size_t N>
  void WriteLn(const PString<N>& text) {
    WriteLn(text.View());
  }
  // Writes what is buffered; a device takes what it can now, the rest stays held.
  void Flush();

  // A device that did not take every byte at the last try holds the rest
  // until it is ready: WaitReady sleeps at most timeout_ms for that, Flush
  // tries again, DropHeld forgets them (a cancelled output).
  bool DeviceBusy() const { return device_busy_; }
  void WaitReady(int timeout_ms);
  void DropHeld();

  // Deletes the assigned file. An open file is closed without writing what
  // is buffered, and the file it is open on goes (not one its name may lead
  // to by now); a device is never deleted (5).
  void Erase();
  // Raw mode for a device: every byte reaches it, Ctrl-Z included.
  void SetRawMode(bool raw);

  // The length of the file as far as it is written: for output, the file
  // position plus what is buffered (right after Append, the length that
  // appending starts from); for input, the file's length. -1 when not open.
  long Size();
  // Cuts an output file back to length bytes (what is buffered is written
  // first when it lies before the cut). Nothing happens to a device.
  void Truncate(long length);
  // Cuts a file opened with Append back to what it held before: its earlier
  // content and end marker. Nothing happens to a device.
  void CutBackAppend();

  bool IsOpen() const { return mode_ != Mode::Closed; }
  bool IsDevice() const { return is_device_; }
  // The DOS handle the file is open on, for int 21h calls of its own.
  std::uint16_t Handle() const { return handle_; }
  const std::string& Name() const { return name_; }

 private:
  bool Blocked() const;
  enum class OpenHow : std::uint8_t { Rewrite, Reset, Append };
  void Open(OpenHow how);
  void FillBuffer();
  int PeekByte();  // -1 at the end of the text
  bool FlushBuffer();
  bool Deliver();
  void PutBytes(const char* bytes, std::size_t count);
  void Release();

  std::string name_;
  bool assigned_ = false;
  Mode mode_ = Mode::Closed;
  bool is_device_ = false;
  bool raw_ = false;
  std::uint16_t handle_ = 0;
  char buffer_[TextBufferSize] = {};
  std::size_t buffer_pos_ = 0;   // next byte to read, or bytes buffered for output
  std::size_t buffer_end_ = 0;   // bytes in the buffer (input)
  bool at_end_ = false;          // input: nothing more to read from DOS
  std::string held_;             // output to a device, not taken yet
  bool device_busy_ = false;
  long append_start_ = -1;       // where Append began writing
  bool append_marker_ = false;   // Append replaced an end marker
};

// Cuts a closed file back to length bytes; sets the pending result.
void TruncateFile(std::string_view dos_name, long length);
// The length of a file, -1 when it cannot be opened; sets the pending result.
long FileLength(std::string_view dos_name);

}  // namespace platform
