#include "desktop/ReaderWait.h"

#include "desktop/MessageText.h"

#include <cstdio>

namespace vocalino {

std::function<void()> sayWaitingForReader(const char* command, const std::string& path) {
    return [command, shown = MessageText::printable(path)] {
        std::fprintf(stderr, "vocalino %s: waiting for a program to read %s\n", command,
                     shown.c_str());
    };
}

}  // namespace vocalino
