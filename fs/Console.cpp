/*
 * Writes the kit's console output to standard output: the four-line banner with its title centred
 * and cut to the frame, a progress verdict, and a run's end after flushing.
 */
#include "Console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int BANNER_WIDTH = 57;
constexpr int FRAME = 3;  // "---" on either side

}  // namespace

void PrintBanner(const char* title) {
    const int inner = BANNER_WIDTH - 2 * FRAME;
    int length = static_cast<int>(std::strlen(title));
    if (length > inner) length = inner;
    // Inner is 51; a 10-character title gets left 20 and right 21.
    const int left = (inner - length) / 2;
    const int right = inner - length - left;
    std::printf("---------------------------------------------------------\n");
    std::printf("---%*s%.*s%*s---\n", left, "", length, title, right, "");
    std::printf("---          Gravelmax Skin Kit developers            ---\n");
    std::printf("---------------------------------------------------------\n\n");
}

void PrintVerdict(bool ok) { std::printf(ok ? "[OK]\n" : "[ERROR]\n"); }

void EndRun() {
    std::fflush(stdout);
    std::exit(-1);
}
