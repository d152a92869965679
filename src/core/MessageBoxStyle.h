#pragma once
// The platform's message-box constants, used unchanged on the automation
// boundary (styles and results are plain integers there).

#include <array>
#include <cstddef>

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

// The results of the buttons of a set, in the order the default-button
// bits count them.
constexpr std::array<int, 3> resultsOf(int set)
{
    switch (set) {
    case OkCancel: return {ResultOk, ResultCancel, 0};
    case AbortRetryIgnore: return {ResultAbort, ResultRetry, ResultIgnore};
    case YesNoCancel: return {ResultYes, ResultNo, ResultCancel};
    case YesNo: return {ResultYes, ResultNo, 0};
    case RetryCancel: return {ResultRetry, ResultCancel, 0};
    default: return {ResultOk, 0, 0};
    }
}

// The answer of a box nobody can see (no display, nobody waiting for it
// any more): its default button, unless that is Retry, which would repeat
// the failing step without end; then Cancel, or Abort where the set has no
// Cancel.
constexpr int unattendedAnswer(int style)
{
    const std::array<int, 3> results = resultsOf(style & ButtonMask);
    const int index = (style & DefaultMask) / DefaultButton2;
    const int chosen = index < 3 && results[std::size_t(index)] != 0 ? results[std::size_t(index)] : results[0];
    if (chosen != ResultRetry)
        return chosen;
    return (style & ButtonMask) == AbortRetryIgnore ? ResultAbort : ResultCancel;
}

}  // namespace qv::mb
