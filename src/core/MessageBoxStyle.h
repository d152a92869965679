#pragma once
// The platform's message-box constants, used unchanged on the automation
// boundary (styles and results are plain integers there).

namespace qv::mb {

// Button sets (style & 0x0F)
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int ButtonMask = 0x0F;

// Icons (style & 0xF0)
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int IconMask = 0xF0;

// Default button (style & 0xF00)
constexpr int DefaultButton1 = 0;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
constexpr int DefaultButton4 = 768;
constexpr int DefaultMask = 0xF00;

constexpr int SystemModal = 4096;
constexpr int SetForeground = 65536;

// Results
constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;
constexpr int ResultAbort = 3;
constexpr int ResultRetry = 4;
constexpr int ResultIgnore = 5;
constexpr int ResultYes = 6;
constexpr int ResultNo = 7;

}  // namespace qv::mb
