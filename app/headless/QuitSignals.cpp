#include "app/headless/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace app::QuitSignals {
namespace {

volatile std::sig_atomic_t received = 0;

void Record(int signal) {
  received = signal;
}

}  // namespace

void Install() {
  struct sigaction action {};
  action.sa_handler = &Record;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM})
    sigaction(signal, &action, nullptr);
}

int Received() {
  return received;
}

void Reset() {
  received = 0;
}

}  // namespace app::QuitSignals
