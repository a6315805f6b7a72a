// make_demo SCRIPT OUT: compiles a demo script (tools/demo/demo_script.h) into a demo file that
// the game plays with KORVESSA_PLAYDEMO=OUT. The result is checked by the game's own reader
// before it is written.
#include "demo_script.h"

#include "demo/format.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo SCRIPT OUT.kvd\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_demo: %s: cannot open\n", argv[1]);
        return 1;
    }
    // A script is a few hundred lines; a megabyte bounds the read.
    std::string text(1 << 20, '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.peek() != std::char_traits<char>::eof()) {
        std::fprintf(stderr, "make_demo: %s: longer than a script may be (1 MiB)\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!compile_demo_script(text, &bytes, &error)) {
        std::fprintf(stderr, "make_demo: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    Demo check;
    if (!parse_demo(bytes.data(), bytes.size(), &check, &error)) {
        std::fprintf(stderr, "make_demo: %s: made a demo the game cannot read: %s\n", argv[1],
                     error.c_str());
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "make_demo: %s: cannot write\n", argv[2]);
        return 1;
    }
    std::printf("%s: %u frames, %zu bytes\n", argv[2], check.frame_count, bytes.size());
    return 0;
}
