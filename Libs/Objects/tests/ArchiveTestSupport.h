// Shared by the object archive tests: writing an object as a whole file does, and reading a text
// into an existing object.
#pragma once

#include <string>

#include "InfTestSupport.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"

namespace ArchiveTest
{
// The text with every line feed preceded by a carriage return, as the writer ends its lines.
inline std::string Crlf(const std::string& text)
{
    std::string result;
    for (char c : text)
    {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// The object as the one section ": cClass" below the root, in the text form.
inline std::string WriteText(cObject* object)
{
    cInfArchive archive;
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, object, "");
    return InfTest::Std(file.WriteText());
}

// Reads the first section of a text (line feeds become CR LF) into an existing object; with binary,
// from the same tree in the binary form.
inline void ReadInto(cInfArchive& archive, const std::string& text, cObject* object, bool binary = false)
{
    cInfFile written("test.inf", InfTest::Q(Crlf(text)));
    cInfFile file("test.inf", binary ? written.WriteBinary() : InfTest::Q(Crlf(text)));
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    archive.ReadObject(context, object);
}
} // namespace ArchiveTest
