#pragma once
// Entry point of KZ947: the host check, the single-instance check, the main window.

// The status of a start it refuses (no host window, another copy, no lock file): the
// host reads it as a failure.
inline constexpr int kArranqueRechazado = 1;

int Main();
