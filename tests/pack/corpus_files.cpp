// Writes the synthetic corpus into a folder, one file each, for the paktool test.
#include <cstdio>
#include <string>

#include "tests/pack/corpus.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pack_corpus_files DIR\n");
        return 2;
    }
    for (const CorpusFile& file : MakeCorpus()) {
        const std::string path = std::string(argv[1]) + "/" + file.name;
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) != file.bytes.size()) {
            std::fprintf(stderr, "pack_corpus_files: %s: cannot write\n", path.c_str());
            return 1;
        }
        std::fclose(out);
    }
    return 0;
}
