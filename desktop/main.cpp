#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vocalino %s\n", VOCALINO_VERSION);
        return 0;
    }
    std::printf("Vocalino %s — the talking calculator is being built.\n", VOCALINO_VERSION);
    return 0;
}
