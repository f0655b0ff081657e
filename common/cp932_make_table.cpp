// Writes the table of cp932_builtin.cpp: every character below U+10000 that the system's
// converter puts into code page 932, with its code, as the system converts it. Run when the
// programs are built: cp932_make_table OUTPUT
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932_make_table OUTPUT\n");
        return 2;
    }
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP932");
        return 1;
    }
    std::vector<std::uint32_t> entries;
    for (std::uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8),
                               0, 0};
        unsigned char out[8];
        char* src = reinterpret_cast<char*>(in);
        char* dst = reinterpret_cast<char*>(out);
        size_t srcLeft = sizeof in, dstLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) continue;
        const size_t n = sizeof out - dstLeft;
        if (n == 1) entries.push_back(cp << 16 | out[0]);
        if (n == 2) entries.push_back(cp << 16 | std::uint32_t(out[0]) << 8 | out[1]);
    }
    iconv_close(cd);
    if (entries.size() < 7000) {
        std::fprintf(stderr, "cp932_make_table: the converter knows only %zu characters\n",
                     entries.size());
        return 1;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Made by cp932_make_table when the programs were built. Do not edit.\n");
    std::fprintf(f, "inline constexpr std::uint32_t kTable[] = {\n");
    for (size_t i = 0; i < entries.size(); ++i)
        std::fprintf(f, "0x%08X,%s", entries[i], i % 8 == 7 ? "\n" : "");
    std::fprintf(f, "\n};\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
