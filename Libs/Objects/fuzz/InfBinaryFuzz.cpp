// The binary form of the text format: every input, behind the form's magic word, is read as a document,
// walked through views before any section is made and then through the member functions, which must
// see the same tree, also once its sections alone were made; the object archive reads the same object
// from its bytes as from its nodes; and the tree it gave is written in both forms.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfBinary.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfView.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

namespace
{
// An object of every simple kind and an owned one, which the archive reads from the fuzzed tree.
class cFuzzItem : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cFuzzItem)
    cFuzzItem() = default;
    cFuzzItem(const cFuzzItem&) = delete;
    ~cFuzzItem() override { delete Child; }

    cString GetName() const { return Name; }
    virtual void SetName(const cString& v) { Name = v; }
    bool GetFlag() const { return Flag; }
    virtual void SetFlag(bool v) { Flag = v; }
    int32_t GetCount() const { return Count; }
    virtual void SetCount(int32_t v) { Count = v; }
    float GetSpeed() const { return Speed; }
    virtual void SetSpeed(float v) { Speed = v; }
    tVec3 GetPosition() const { return Position; }
    virtual void SetPosition(const tVec3& v) { Position = v; }
    uint32_t GetTint() const { return Tint; }
    virtual void SetTint(const uint32_t& v) { Tint = v; }
    tQuat GetTurn() const { return Turn; }
    virtual void SetTurn(const tQuat& v) { Turn = v; }
    cFuzzItem* GetChild() const { return Child; }
    virtual void SetChild(cFuzzItem* v)
    {
        if (v != Child)
            delete Child;
        Child = v;
    }

    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cFuzzItem;
        d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
        d.AddProperty(cProperty::InitBool<&T::GetFlag, &T::SetFlag>("Flag"));
        d.AddProperty(cProperty::InitInt<&T::GetCount, &T::SetCount>("Count"));
        d.AddProperty(cProperty::InitFloat<&T::GetSpeed, &T::SetSpeed>("Speed"));
        d.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
        d.AddProperty(cProperty::InitColor<&T::GetTint, &T::SetTint>("Tint"));
        d.AddProperty(cProperty::InitQuat<&T::GetTurn, &T::SetTurn>("Turn"));
        d.AddProperty(cProperty::InitObjectPtr<&T::GetChild, &T::SetChild>("Child"));
    }

    cString Name;
    bool Flag = false;
    int32_t Count = 0;
    float Speed = 0.0f;
    tVec3 Position;
    uint32_t Tint = 0;
    tQuat Turn;
    cFuzzItem* Child = nullptr;
};

// The item as the archive reads it from the root's first section, written back as text; with filled,
// every section made first, so that the archive reads nodes, not the document's bytes.
std::string ReadItem(cInfFile& file, bool filled)
{
    const std::function<void(const cInfSection&)> fill = [&](const cInfSection& section) {
        for (int32_t i = 0; i < section.GetSectionCount(); ++i)
            fill(*section.GetSection(i));
    };
    if (filled)
        fill(file.GetRoot());
    cInfSection* const first = file.GetRoot().GetSection(0);
    if (first == nullptr)
        return std::string();
    cFuzzItem item;
    {
        cInfArchive archive;
        cInfArchiveContext context{&archive, first, cInfArchiveContext::kReading};
        archive.ReadObject(context, &item);
        archive.ResolveForwardReferences();
        archive.DeleteUnclaimedObjects();
    }
    cInfFile written;
    cInfArchive archive;
    cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, &item, cString());
    const cString text = written.WriteText();
    return std::string(text.GetText(), size_t(text.GetLength()));
}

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

QV_DEFINE_DESCRIPTOR(cFuzzItem, cReferencedObject, Creatable, &cFuzzItem::DescribeClass)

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
        // The archive reads the same objects from the bytes as from the nodes.
        cInfFile bytesRead(cString("Fuzz.inf"), content);
        cInfFile nodesRead(cString("Fuzz.inf"), content);
        if (ReadItem(bytesRead, false) != ReadItem(nodesRead, true))
            std::abort();
        const cString text = file.WriteText();
        const cString binary = file.WriteBinary();
    });
    RunAtExitFunctions();
    return 0;
}
