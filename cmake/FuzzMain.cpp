// The entry of a folder's fuzz program, which holds all the folder's targets: each target's own two
// functions are renamed at compile time (qv_library_fuzz) and listed in QV_FUZZ_TARGETS_FILE. The target is
// picked by the name the program is started under (a link named after it) or by --fuzz-target=NAME, which
// libFuzzer passes over as it does every flag of two dashes. One program per folder in place of one per
// target: each links nearly the whole game, and a hundred of them filled a CI machine's disk.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define QV_FUZZ_TARGET(name)                                                                                \
    extern "C" int QvFuzzInput_##name(const uint8_t*, size_t);                                             \
    extern "C" __attribute__((weak)) int QvFuzzInit_##name(int*, char***);
#include QV_FUZZ_TARGETS_FILE
#undef QV_FUZZ_TARGET

namespace
{
struct sFuzzTarget
{
    const char* name;
    int (*input)(const uint8_t*, size_t);
    int (*init)(int*, char***);
};

const sFuzzTarget targets[] = {
#define QV_FUZZ_TARGET(name) {#name, &QvFuzzInput_##name, &QvFuzzInit_##name},
#include QV_FUZZ_TARGETS_FILE
#undef QV_FUZZ_TARGET
};

const sFuzzTarget* chosen = nullptr;

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

const sFuzzTarget* Find(const char* name)
{
    for (const sFuzzTarget& target : targets)
    {
        if (std::strcmp(target.name, name) == 0)
            return &target;
    }
    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* wanted = *argc > 0 ? BaseName((*argv)[0]) : "";
    static const char flag[] = "--fuzz-target=";
    for (int i = 1; i < *argc; ++i)
    {
        if (std::strncmp((*argv)[i], flag, sizeof(flag) - 1) == 0)
            wanted = (*argv)[i] + sizeof(flag) - 1;
    }
    chosen = Find(wanted);
    if (chosen == nullptr && sizeof(targets) / sizeof(targets[0]) == 1)
        chosen = &targets[0];
    if (chosen == nullptr)
    {
        std::fprintf(stderr, "fuzz: no target \"%s\" in this program; start it as one of:", wanted);
        for (const sFuzzTarget& target : targets)
            std::fprintf(stderr, " %s", target.name);
        std::fprintf(stderr, " (a link of that name, or --fuzz-target=NAME)\n");
        std::exit(2);
    }
    return chosen->init != nullptr ? chosen->init(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return chosen->input(data, size);
}
