// Effect files (".fx") read and written, not run: every input is read into the effect framework's
// templates, written as the editor saves them, read again and written again, and the templates are then
// dropped. The two writings are not compared yet: some templates the reader takes (names and values the
// text form changes on the way) still write back otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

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
    });
    return 0;
}
