// libFuzzer target of the level script's machine image: any bytes stand as the image file of a saved script
// whose program (four cells of data) is still there, and the script is read back from its saved section.
// A short, long or miscounted image leaves the script uninitialised, never a fault; a taken one runs.
// Seeds: fuzz/corpus/ScriptImageFuzz (images of that program, sound and damaged).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Libs/Objects/ArchiveFilePath.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/Amx/Assembler.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"

namespace
{
constexpr const char* kProgram = R"(
.public main
.pubvar tally
main:
    proc
    load.pri tally
    add.c 1
    stor.pri tally
    zero.pri
    retn
.data
tally: .cell 40
more: .cell 1
again: .cell 2
last: .cell 3
)";

struct sFiles
{
    Platform::TemporaryDirectory folder;
    std::string level = folder.GetPath() + "/level.save";
    std::string image;
};

sFiles& Files()
{
    static sFiles files;
    return files;
}

// The saved level holding the script: its section and the image it wrote.
bool Prepare()
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    RegisterGameNatives();
    const Platform::Amx::AssemblyResult program = Platform::Amx::Assemble(kProgram);
    const std::string amx = Files().folder.GetPath() + "/level.amx";
    if (FILE* file = std::fopen(amx.c_str(), "wb"))
    {
        std::fwrite(program.image.data(), 1, program.image.size(), file);
        std::fclose(file);
    }
    cGameScript script;
    if (!program.ok || script.Load(amx.c_str()) != 0)
        return false;
    cInfArchive archive;
    const cArchiveFilePath named(archive, Files().level.c_str());
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, &script, cString());
    file.WriteFile(Files().level.c_str());
    Files().image = script.GetSaveName().GetText();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Prepare();
    if (!ready)
        return 0;
    if (FILE* file = std::fopen(Files().image.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try
    {
        cInfFile file{cString(Files().level.c_str())};
        cInfArchive archive;
        const cArchiveFilePath named(archive, Files().level.c_str());
        cGameScript script;
        archive.RegisterObject(&script);
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        script.Serialize(context);
        if (script.GetVoltInit())
            script.Run("main", 0);
    }
    catch (cException* error)
    {
        delete error;
    }
    return 0;
}
