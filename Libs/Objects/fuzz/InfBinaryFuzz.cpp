// The binary form of the text format: every input, behind the form's magic word, is read as a document,
// walked through views before any section is made and then through the member functions, which must
// see the same tree, also once its sections alone were made, and the tree it gave is written in both forms.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Objects/InfBinary.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfView.h"
#include "Libs/Runtime/ExitList.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterObjectsClasses();
    return 0;
}

namespace
{
// Every name and value of the tree, numbers by their bits.
void AddViews(const cInfSectionView& section, std::string& out)
{
    out.append(section.GetName()).append("[");
    section.ForEachEntry([&](const cInfEntryView& entry) {
        out.append(entry.GetName()).append("=");
        entry.ForEachValue([&](const cInfValueView& value) {
            out.append(value.IsNumber ? std::to_string(std::bit_cast<uint32_t>(value.Number)) : std::string(value.Text)).append(",");
        });
    });
    section.ForEachSection([&](const cInfSectionView& child) { AddViews(child, out); });
    out.append("]");
}

void AddNodes(const cInfSection& section, std::string& out)
{
    out.append(section.Name.GetText(), size_t(section.Name.GetLength())).append("[");
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry& entry = *section.GetEntry(i);
        out.append(entry.Name.GetText(), size_t(entry.Name.GetLength())).append("=");
        for (int32_t v = 0; v < entry.GetValueCount(); ++v)
        {
            const cInfValue& value = entry.GetValue(v);
            out.append(value.IsNumber ? std::to_string(std::bit_cast<uint32_t>(value.Number))
                                      : std::string(value.Text.GetText(), size_t(value.Text.GetLength())))
                .append(",");
        }
    }
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
        AddNodes(*section.GetSection(i), out);
    out.append("]");
}

// Makes every section's children and none of its entries, as the object archive's read does.
void FillSectionsOnly(const cInfSection& section)
{
    section.FillSections();
    for (const cInfSection* child : section.Sections)
        FillSectionsOnly(*child);
}
} // namespace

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
        std::string viewed;
        AddViews(cInfSectionView(file.GetRoot()), viewed);
        std::string visited;
        AddNodes(file.GetRoot(), visited);
        if (viewed != visited)
            std::abort();
        // With the sections made and the entries waiting, both walks still see the same tree.
        cInfFile half(cString("Fuzz.inf"), content);
        FillSectionsOnly(half.GetRoot());
        std::string halfViewed;
        AddViews(cInfSectionView(half.GetRoot()), halfViewed);
        std::string halfVisited;
        AddNodes(half.GetRoot(), halfVisited);
        if (halfViewed != visited || halfVisited != visited)
            std::abort();
        const cString text = file.WriteText();
        const cString binary = file.WriteBinary();
    });
    RunAtExitFunctions();
    return 0;
}
