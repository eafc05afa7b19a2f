// The binary form of the text format: every input, behind the form's magic word, is read as a document
// and the tree it gave is written in both forms.
#include <cstdint>
#include <string>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Objects/InfBinary.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterObjectsClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The seeds are whole binary files; inputs without the magic word get it in front.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.compare(0, 4, "\xAD\xA5\xFF\xFF", 4) != 0)
        bytes.insert(0, "\xAD\xA5\xFF\xFF", 4);
    // An input that ends as a section index gets the checksum that makes the reader take the index, so
    // that the records behind it are checked as those of a file made to fit.
    if (bytes.size() >= 24 && bytes.compare(bytes.size() - 4, 4, "INDX") == 0)
    {
        const uint64_t checksum = InfBinaryChecksum(bytes.data(), bytes.size() - 12);
        for (size_t i = 0; i < 8; ++i)
            bytes[bytes.size() - 12 + i] = char(checksum >> (8 * i));
    }
    const cString content(bytes.data(), int32_t(bytes.size()));
    QvFuzz::ReadTolerating([&] {
        cInfFile file(cString("Fuzz.inf"), content);
        const cString text = file.WriteText();
        const cString binary = file.WriteBinary();
    });
    RunAtExitFunctions();
    return 0;
}
