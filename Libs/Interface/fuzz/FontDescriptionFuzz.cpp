// Font description files and their information files: every input is read as a description (its
// "Resolution" sections) and as an information file ("INFO" and the character height).
#include <cstdint>

#include "Libs/Interface/Font.h"
#include "Libs/Objects/InfFile.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QvFuzz::ReadTolerating([&] {
        cInfFile file(cString("font.inf"), QvFuzz::ToText(data, size));
        tFontDescription description;
        ReadFontDescription(file.GetRoot(), description);
    });
    uint32_t height = 0;
    ReadFontInfo(data, int32_t(size), height);
    return 0;
}
