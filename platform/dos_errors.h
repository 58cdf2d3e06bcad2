// DOS error numbers, as the DOS services report them in AX with carry set.
#pragma once

namespace platform::dos_error {

constexpr int None = 0;
constexpr int InvalidFunction = 1;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int ArenaDestroyed = 7;
constexpr int NotEnoughMemory = 8;
constexpr int InvalidBlock = 9;
constexpr int BadEnvironment = 10;
constexpr int BadFormat = 11;
constexpr int InvalidAccessCode = 12;
constexpr int InvalidDrive = 15;
constexpr int CurrentDirectory = 16;
constexpr int NoMoreFiles = 18;
constexpr int NotReady = 21;  // a device that cannot take bytes now
constexpr int WriteFault = 29;
constexpr int FileExists = 80;

}  // namespace platform::dos_error
