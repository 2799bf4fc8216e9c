// Writes wheelchart's bash completion to the file named, at build time.
#include <cstdio>
#include <string>

#include "chart/bash_completion.h"

// Builds the whole script before opening the file; exits 2 on a wrong argument count, 1 on a file
// error.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wheelchart_completion FILE\n");
        return 2;
    }
    const std::string script = wheelfit::chart::bashCompletion();
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(script.data(), 1, script.size(), out) == script.size();
    // fclose writes out buffered bytes, so a full disk may show only here.
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
