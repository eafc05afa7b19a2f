// Effect files (".fx") read and written, not run: every input is read into the effect framework's
// templates, written as the editor saves them, and read again; the second writing must be the first one
// byte for byte (what reads is kept whole), and the templates are then dropped.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    InstallEffectSystem();
    cEffectSystem::GetSystem()->SetEditorMode(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.fx", data, size);
    if (path.empty())
        return 0;
    const std::string first = QvFuzz::Folder() + "/First.fx";
    const std::string second = QvFuzz::Folder() + "/Second.fx";
    QvFuzz::ReadTolerating([&] {
        cEffectSystem* server = cEffectSystem::GetSystem();
        server->ClearEffectBases();
        server->ForgetEffectFile();
        server->LoadEffectFile(cString(path.c_str()));
        if (server->GetEffectBaseCount() == 0)
            return;
        server->SaveEffectFile(cString(first.c_str()));
        // A tree the text form cannot carry is refused whole: no file, nothing to read back.
        if (!std::ifstream(first, std::ios::binary))
        {
            server->ClearEffectBases();
            server->ForgetEffectFile();
            return;
        }
        server->ClearEffectBases();
        server->ForgetEffectFile();
        server->LoadEffectFile(cString(first.c_str()));
        server->SaveEffectFile(cString(second.c_str()));
        server->ClearEffectBases();
        server->ForgetEffectFile();
        if (ReadFile(first) != ReadFile(second))
        {
            std::fprintf(stderr, "the effect file read back writes differently: %s and %s\n", first.c_str(),
                         second.c_str());
            std::abort();
        }
    });
    return 0;
}
