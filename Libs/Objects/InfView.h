// Read-only looks at a tree of the bracketed text format that make nothing: a section still pending in
// a document read from the binary form (see cInfSection::PendingRecord) is read straight from the
// document's checked bytes, names and texts as views into its string table; any other section through
// its nodes. A walk through views sees what the member functions show (names trimmed as the binary
// reader trims them, the same values, an unsound record of an indexed file as empty) without making a
// section, entry or string for what it visits. A view lives as long as its document and while nothing
// changes the tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Libs/Objects/InfBinary.h"
#include "Libs/Objects/InfFile.h"
#include "Platform/System/LittleEndian.h"

// One value: a text (a view into the document) or a 32-bit float.
struct cInfValueView
{
    std::string_view Text;
    float Number = 0.0f;
    bool IsNumber = false;
    // The text's number in the document's string table, for a value read from the bytes.
    uint32_t TextNumber = 0;

    explicit cInfValueView(const cInfValue& value)
        : Text(value.Text.GetText(), size_t(value.Text.GetLength())), Number(value.Number), IsNumber(value.IsNumber != 0)
    {
    }
    cInfValueView() = default;
    // Truncated toward zero as cInfEntry::GetValueAsInt does.
    int32_t GetAsInt() const { return TruncateToInt32(Number); }
};

class cInfEntryView
{
public:
    explicit cInfEntryView(const cInfEntry& entry) : Entry(&entry) {}
    // The entry whose key lies at these bytes of a checked binary document.
    cInfEntryView(cInfBinaryImage& image, const unsigned char* bytes) : Image(&image), Bytes(bytes) {}

    std::string_view GetName() const
    {
        if (Entry != nullptr)
            return {Entry->Name.GetText(), size_t(Entry->Name.GetLength())};
        return Image->GetText(Platform::LoadU16(Bytes));
    }
    int32_t GetValueCount() const { return Entry != nullptr ? Entry->GetValueCount() : int32_t(Bytes[2]); }
    // Read from the document's bytes, not from a node: the key and texts have numbers in its table.
    bool IsFromBytes() const { return Entry == nullptr; }
    uint32_t GetNameNumber() const { return Platform::LoadU16(Bytes); }
    // The node the entry was read from, else null.
    const cInfEntry* GetNode() const { return Entry; }
    // Value i; past the value count an empty text value (Number 0), as cInfEntry::GetValue.
    cInfValueView GetValue(int32_t i) const
    {
        cInfValueView found;
        if (Entry != nullptr)
            return i >= 0 && i < Entry->GetValueCount() ? cInfValueView(Entry->GetValue(i)) : found;
        if (i < 0 || i >= int32_t(Bytes[2]))
            return found;
        // Stepped over up to value i, which alone is read.
        const unsigned char* p = Bytes + 3;
        for (int32_t at = 0; at < i; ++at)
            p += *p != 0 ? 5 : 3;
        ValueAt(*Image, p, found);
        return found;
    }
    int32_t GetValueAsInt(int32_t i) const { return GetValue(i).GetAsInt(); }

    // visit(const cInfValueView&) for each value in order.
    template <typename TVisit>
    void ForEachValue(TVisit&& visit) const
    {
        if (Entry != nullptr)
        {
            for (int32_t v = 0; v < Entry->GetValueCount(); ++v)
                visit(cInfValueView(Entry->GetValue(v)));
            return;
        }
        ValuesFrom(*Image, Bytes, visit);
    }

    // Walks the values of the binary entry at p, giving where the next entry begins.
    template <typename TVisit>
    static const unsigned char* ValuesFrom(cInfBinaryImage& image, const unsigned char* p, TVisit&& visit)
    {
        const uint32_t count = p[2];
        p += 3;
        for (uint32_t v = 0; v < count; ++v)
        {
            cInfValueView value;
            p = ValueAt(image, p, value);
            visit(value);
        }
        return p;
    }
    // The binary value at p; gives where the next begins.
    static const unsigned char* ValueAt(cInfBinaryImage& image, const unsigned char* p, cInfValueView& value)
    {
        if (*p != 0)
        {
            value.IsNumber = true;
            value.Number = Platform::LoadF32(p + 1);
            return p + 5;
        }
        value.TextNumber = Platform::LoadU16(p + 1);
        value.Text = image.GetText(value.TextNumber);
        return p + 3;
    }

    // Where the next entry begins after the binary entry at p: the values stepped over by their kinds
    // alone, no text looked up.
    static const unsigned char* SkipValues(const unsigned char* p)
    {
        const uint32_t count = p[2];
        p += 3;
        for (uint32_t v = 0; v < count; ++v)
            p += *p != 0 ? 5 : 3;
        return p;
    }

private:
    const cInfEntry* Entry = nullptr;
    cInfBinaryImage* Image = nullptr;
    const unsigned char* Bytes = nullptr;
};

class cInfSectionView
{
public:
    explicit cInfSectionView(const cInfSection& section)
        : Section(&section), Name(section.Name.GetText(), size_t(section.Name.GetLength()))
    {
        if (section.PendingRecord >= 0 && section.File != nullptr && section.File->GetBinaryImage() != nullptr)
        {
            Image = section.File->GetBinaryImage();
            Record = uint32_t(section.PendingRecord);
            Section = nullptr;
        }
    }

    std::string_view GetName() const { return Name; }
    // Read from the document's bytes, not from nodes; then GetImage gives them.
    bool IsFromBytes() const { return Section == nullptr; }
    cInfBinaryImage* GetImage() const { return Image; }
    int32_t GetEntryCount() const { return Section != nullptr ? Section->GetEntryCount() : Count(0); }
    int32_t GetSectionCount() const { return Section != nullptr ? Section->GetSectionCount() : Count(4); }

    // visit(const cInfEntryView&) for each entry in file order.
    template <typename TVisit>
    void ForEachEntry(TVisit&& visit) const
    {
        if (Section != nullptr)
        {
            for (const cInfEntry* entry : Section->Entries)
                visit(cInfEntryView(*entry));
            return;
        }
        if (!Image->IsRecordSound(Record))
            return;
        const unsigned char* p = Image->GetRecord(Record);
        const uint32_t entries = Platform::LoadU32(p);
        p += 8;
        for (uint32_t i = 0; i < entries; ++i)
        {
            visit(cInfEntryView(*Image, p));
            p = cInfEntryView::SkipValues(p);
        }
    }

    // visit(const cInfSectionView&) for each child section in file order.
    template <typename TVisit>
    void ForEachSection(TVisit&& visit) const
    {
        if (Section != nullptr)
        {
            for (const cInfSection* child : Section->Sections)
                visit(cInfSectionView(*child));
            return;
        }
        if (!Image->IsRecordSound(Record))
            return;
        const uint32_t sections = Platform::LoadU32(Image->GetRecord(Record) + 4);
        uint32_t child = Record + 1;
        for (uint32_t i = 0; i < sections; ++i)
        {
            visit(cInfSectionView(*Image, child));
            child = Image->GetRecordNext(child);
        }
    }

    // Entry i in file order, else none.
    std::optional<cInfEntryView> GetEntry(int32_t i) const
    {
        if (Section != nullptr)
        {
            if (i < 0 || i >= Section->Entries.GetCount())
                return std::nullopt;
            return cInfEntryView(*Section->Entries[i]);
        }
        if (i < 0 || i >= GetEntryCount())
            return std::nullopt;
        const unsigned char* p = Image->GetRecord(Record) + 8;
        for (int32_t at = 0; at < i; ++at)
            p = cInfEntryView::SkipValues(p);
        return cInfEntryView(*Image, p);
    }
    // The first child section of the name, the case of A to Z ignored as cInfSection::FindSection does.
    std::optional<cInfSectionView> FindSection(std::string_view name) const
    {
        std::optional<cInfSectionView> found;
        ForEachSection([&](const cInfSectionView& child) {
            if (!found && EqualNoCase(child.GetName(), name))
                found = child;
        });
        return found;
    }
    static bool EqualNoCase(std::string_view a, std::string_view b)
    {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (upper(a[i]) != upper(b[i]))
                return false;
        return true;
    }

private:
    // Child record number of a pending section; named as cInfSection::AddSection names it.
    cInfSectionView(cInfBinaryImage& image, uint32_t record)
        : Name(TrimmedName(image.GetText(Platform::LoadU16(image.GetRecord(record) - 2)))), Image(&image), Record(record)
    {
    }
    int32_t Count(int32_t field) const { return Image->GetCount(int32_t(Record), field); }

    static std::string_view TrimmedName(std::string_view name)
    {
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!name.empty() && blank(name.front()))
            name.remove_prefix(1);
        while (!name.empty() && blank(name.back()))
            name.remove_suffix(1);
        return name;
    }

    // The nodes of a section that is not pending, else null and the record's bytes.
    const cInfSection* Section = nullptr;
    std::string_view Name;
    cInfBinaryImage* Image = nullptr;
    uint32_t Record = 0;
};
