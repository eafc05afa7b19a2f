// The bracketed text format: every input is read as a document, whole and streamed section by section,
// and the tree it gave is written in both forms. Includes resolve in the process's own folder.
#include <cstdint>
#include <string>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cString content = QvFuzz::ToText(data, size);
    // The binary form has a target of its own.
    if (size >= 4 && data[0] == 0xAD && data[1] == 0xA5 && data[2] == 0xFF && data[3] == 0xFF)
        return 0;
    const cString name((QvFuzz::Folder() + "/Fuzz.inf").c_str());
    QvFuzz::ReadTolerating([&] {
        cInfFile file(name, content);
        const cString text = file.WriteText();
        const cString binary = file.WriteBinary();
    });
    QvFuzz::ReadTolerating([&] {
        cInfFile file(name, content, true);
        while (file.GetRoot().GetNextSection() != nullptr)
        {
        }
    });
    RunAtExitFunctions();
    return 0;
}
