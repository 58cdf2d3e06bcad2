// DOS error numbers, as the DOS services report them in AX with carry set.
#pragma once

namespace platform::dos_error {

constexpr int kNone = 0;
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kArenaDestroyed = 7;
constexpr int kNotEnoughMemory = 8;
constexpr int kInvalidBlock = 9;
constexpr int kBadEnvironment = 10;
constexpr int kBadFormat = 11;
constexpr int kInvalidAccessCode = 12;
constexpr int kInvalidDrive = 15;
constexpr int kCurrentDirectory = 16;
constexpr int kNoMoreFiles = 18;
constexpr int kWriteFault = 29;
constexpr int kFileExists = 80;

}  // namespace platform::dos_error
