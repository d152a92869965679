#pragma once
// The exit statuses of qvctl, one rule for every command: a member that
// reports it could not do its work (returns False or nothing) is a failed
// call as much as an error answer of the server is.

namespace qvctl {

inline constexpr int kDone = 0;
// A call failed: the server answered with an error, or the member reported
// that it could not do its work.
inline constexpr int kCallFailed = 1;
// Bad input: an unknown command or option, a value that does not fit.
inline constexpr int kBadInput = 2;
// `qvctl meter`: the user pressed cancel.
inline constexpr int kMeterCancelled = 3;

// The status of a command whose member reported success or failure.
inline int statusOf(bool succeeded) { return succeeded ? kDone : kCallFailed; }

}  // namespace qvctl
