#pragma once

#include <functional>
#include <string>

namespace vocalino {

// What a command says when the file it writes is a FIFO that no program
// reads yet, before it waits for one: otherwise nothing happens and nobody
// knows why. `command` as the messages name it ("screenshot", "speak").
std::function<void()> sayWaitingForReader(const char* command, const std::string& path);

}  // namespace vocalino
