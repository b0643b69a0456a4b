#pragma once
// QuitSignals: SIGINT and SIGTERM as an application quit. The handler only records the signal in
// a sig_atomic_t; the runner's frame loop reads it between frames and quits as the player would
// (save, bank the session, summary), exiting 128 + the signal (130, 143).
//
// Rules:
// - Install once per process, before the run (the program does it; in-process tests do not).
// - The first signal restores the default action, so a second Ctrl-C ends a quit that hangs.
namespace app::QuitSignals {

void Install();
// The signal received since Install or Reset (0: none).
int Received();
void Reset();

}  // namespace app::QuitSignals
