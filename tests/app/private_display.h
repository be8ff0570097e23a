#pragma once
// Ending the private X server a window test process starts for itself (private_display.cpp).
#include <sys/types.h>

#include <chrono>

namespace cad::test {

// Asks the child `pid` to end by SIGTERM and reaps it, returning its wait status (-1 when it
// could not be waited for). The X server looks for a stop request just before it sleeps waiting
// for its clients, and a SIGTERM that lands between that look and the sleep is only seen when
// something wakes it, which with no client talking is the screen saver's timer minutes later.
// So the request is repeated every `ask_every` until the server has gone, and after `asks`
// requests it is killed.
int end_child_server(pid_t pid, std::chrono::milliseconds ask_every = std::chrono::milliseconds(100), int asks = 20);

}  // namespace cad::test
