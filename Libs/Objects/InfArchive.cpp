/*
 * Reads and writes reflected objects as trees of named sections and entries. Simple properties
 * become entries; objects, lists, back references and keyed values become sections whose name
 * holds a marker character, and ReadChildSection picks the handler by that character. Referenced
 * objects get numbers, one more than their index in the reference table, so a second mention is
 * written as a number only. While reading, references to numbers not met yet are queued. A full
 * read therefore goes in order: read the sections, call ResolveForwardReferences, then
 * DeleteUnclaimedObjects, which relies on the claims gathered by the first two.
 */
#include "Libs/Objects/InfArchive.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfView.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/OwnedReadElements.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ValueConversion.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"

namespace
{
// The writer puts this entry before the object's own ones, and the number is taken from it only at
// position 0.
const char* const kRefIdEntry = "_RefID";

// Writing deeper than this means an ownership cycle of plain objects; the reader could not take such
// a tree back either, so the write fails rather than drop the object.
constexpr int32_t kMaxWriteDepth = cInfFile::kMaxSectionDepth;

// Whether the owner deletes what its tracked reference property refers to. Its entries are read before its
// sections, so the flag that decides it is already set.
bool OwnsReferenced(const cProperty& property, cObject* owner)
{
    // A mark without text means the object is owned outright; a text names the bool property of
    // the owner that decides it. A name that finds no bool property counts as not owned.
    const auto* mark = dynamic_cast<const cNameAttribute*>(property.GetAttribute(kAttributeOwnedReference));
    if (mark == nullptr || owner == nullptr)
        return false;
    if (mark->GetText().IsEmpty())
        return true;
    const cProperty* flag = owner->GetDescriptor()->FindProperty(mark->GetText());
    return flag != nullptr && flag->GetKind() == kPropertyBool && flag->GetBool(owner);
}

// Goes by the reflected class first: an object whose descriptor does not derive from
// cReferencedObject counts as plain here, even if its C++ type does. Null gives null.
cReferencedObject* AsReferenced(cObject* object)
{
    if (object == nullptr || !object->GetDescriptor()->IsKindOf(cReferencedObject::GetClassDescriptor()))
        return nullptr;
    return dynamic_cast<cReferencedObject*>(object);
}

bool HasMark(const cProperty& property, int32_t kind)
{
    return property.GetAttribute(kind) != nullptr;
}

// The number a section's leading reference entry gives its object, else none. Read through views: the
// sub-trees asked are often never made into nodes.
std::optional<int32_t> LeadingRefId(const cInfSectionView& section)
{
    const std::optional<cInfEntryView> first = section.GetEntry(0);
    // Compared as the name's C text, as cString::CompareNoCase does.
    const std::string_view name = first ? first->GetName() : std::string_view();
    if (!first || !cInfSectionView::EqualNoCase(name.substr(0, name.find('\0')), kRefIdEntry))
        return std::nullopt;
    return first->GetValueAsInt(0);
}

// The reference numbers a subtree gives its objects.
void CollectRefIds(const cInfSectionView& section, std::vector<int32_t>& numbers)
{
    if (const std::optional<int32_t> number = LeadingRefId(section))
        numbers.push_back(*number);
    section.ForEachSection([&](const cInfSectionView& child) { CollectRefIds(child, numbers); });
}

// The same count of numbers that reading the subtree would take.
int32_t CountRefIds(const cInfSectionView& section)
{
    int32_t count = LeadingRefId(section) ? 1 : 0;
    section.ForEachSection([&](const cInfSectionView& child) { count += CountRefIds(child); });
    return count;
}

// The leading decimal integer of a text as atoi reads it, saturated instead of overflowing.
int32_t ParseLeadingInt(const cString& text)
{
    // Reads "  -12abc" as -12; a text without leading digits gives 0.
    const char* c = text.GetText();
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    int64_t value = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
    {
        // Stopping at 2147483648, one past INT32_MAX, keeps the product within int64_t for any
        // number of digits and still lets the negative end come out exactly: "-99999999999" gives
        // -2147483648, the positive form 2147483647.
        value = value * 10 + (*c - '0');
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    value = negative ? -value : value;
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

void AddNumbers(cInfEntry* entry, std::initializer_list<float> numbers)
{
    for (float number : numbers)
        entry->AddValue(number);
}

// What a simple property reads of an entry: its first four numbers (missing ones 0) and its first
// value's text, as the entry's member functions give them.
struct cFirstValues
{
    float Numbers[4] = {};
    bool FirstIsNumber = false;
    cString FirstText;

    explicit cFirstValues(const cInfEntry& entry)
        : FirstIsNumber(entry.GetValue(0).IsNumber != 0), FirstText(entry.GetValue(0).Text)
    {
        for (int32_t i = 0; i < 4; ++i)
            Numbers[i] = entry.GetNumber(i);
    }
    // An entry of a document's bytes; its text is the one the table shares, as a node made from it holds.
    cFirstValues(const cInfEntryView& entry, cInfBinaryImage& image)
    {
        // The callback runs for each value, so i keeps counting past 3 while only the first four
        // are stored. The text is looked up only when the first value is not a number.
        int32_t i = 0;
        entry.ForEachValue([&](const cInfValueView& value) {
            if (i == 0)
            {
                FirstIsNumber = value.IsNumber;
                if (!value.IsNumber)
                    FirstText = image.GetString(value.TextNumber);
            }
            if (i < 4)
                Numbers[i] = value.Number;
            ++i;
        });
    }
    int32_t Int(int32_t i) const { return TruncateToInt32(Numbers[i]); }
    // Keeps the low byte: 300 is 0x12C and becomes 0x2C, which is 44; -1 becomes 255.
    uint32_t ColorChannel(int32_t i) const { return uint32_t(Int(i)) & 0xFFu; }
};

// A value the property cannot take as written is the file's fault, told where the archive reads.
void ReportArchiveValue(const cProperty& property, const cFirstValues& entry, const char* what)
{
    cString problem;
    if (entry.FirstIsNumber)
        problem.Format("%s = %g %s", property.GetName().GetText(), double(entry.Numbers[0]), what);
    else
        problem.Format("%s = \"%s\" %s", property.GetName().GetText(), entry.FirstText.GetText(), what);
    cInfProblemLog::ReportAtReadPlace(problem);
}

// A key no property of the class takes (a misspelt or flipped name) changes nothing: the file says other
// than it means. The reference number is the archive's own.
void ReportUnknownKey(const cClassDescriptor& descriptor, const cString& key)
{
    if (!cInfProblemLog::IsOpen() || key.CompareNoCase(kRefIdEntry) == 0)
        return;
    cInfProblemLog::ReportAtReadPlace("the key " + key + " is none of " + descriptor.GetName() + "'s: it is not read");
}

// Tests the range only, so 2.5 passes. The upper end is exclusive because a float cannot hold
// 2147483647 and rounds it to 2147483648. NaN fails the comparison and counts as out of range.
bool IsWholeNumberOfInt32(float value) { return value >= -2147483648.0f && value < 2147483648.0f; }

// Sets a simple property from an entry; missing values of a short entry read as 0.
void SetFromEntry(const cProperty& property, cObject* object, const cFirstValues& entry)
{
    const float* const n = entry.Numbers;
    switch (property.GetKind())
    {
    case kPropertyString: property.SetString(object, entry.FirstText); break;
    case kPropertyBool:
        if (!entry.FirstIsNumber || (n[0] != 0.0f && n[0] != 1.0f))
            ReportArchiveValue(property, entry, "is not 0 or 1; it reads as 0");
        property.SetBool(object, entry.Int(0) == 1);
        break;
    case kPropertyInt:
        if (!IsWholeNumberOfInt32(n[0]))
        {
            ReportArchiveValue(property, entry, "is past the range of a whole number; it reads as -2147483648");
            property.SetInt(object, entry.Int(0));
        }
        else
            property.SetInt(object, entry.Int(0));
        break;
    case kPropertyFloat:
        if (!std::isfinite(n[0]))
            ReportArchiveValue(property, entry, "is not a finite number");
        property.SetFloat(object, n[0]);
        break;
    // Vectors, colours and quaternions may come as separate numbers or as one text; the first
    // value tells which form is used.
    case kPropertyVec2: property.SetVec2(object, entry.FirstIsNumber ? tVec2(n[0], n[1]) : ParseVec2(entry.FirstText)); break;
    case kPropertyVec3:
        property.SetVec3(object, entry.FirstIsNumber ? tVec3(n[0], n[1], n[2]) : ParseVec3(entry.FirstText));
        break;
    case kPropertyColor:
        // Four numbers pack from the top byte down, matching WriteProperty: 255, 16, 32, 48 become
        // 0xFF102030.
        property.SetColor(object, entry.FirstIsNumber ? entry.ColorChannel(0) << 24 | entry.ColorChannel(1) << 16 |
                                                            entry.ColorChannel(2) << 8 | entry.ColorChannel(3)
                                                      : ParseColor(entry.FirstText));
        break;
    case kPropertyQuat:
        property.SetQuat(object, entry.FirstIsNumber ? tQuat(n[0], n[1], n[2], n[3]) : ParseQuat(entry.FirstText));
        break;
    default: break; // objects, lists and keyed values come as sections
    }
}
} // namespace

// --- cInfRefTable ---

void cInfRefTable::Clear()
{
    // Both arrays are emptied together, since the index pairs point into m_Entries. IndexKey
    // builds the buckets again at the next key.
    m_Entries.SetCount(0);
    m_Index.SetCount(0);
}

// Returns the index, which is one below the number used in files. A null key still takes up a
// slot, which RegisterSkippedNumbers relies on, but is not put in the index.
int32_t cInfRefTable::Add(cReferencedObject* key, const tObjectRef<>& reference)
{
    const int32_t index = m_Entries.GetCount();
    Entry* entry = m_Entries.Add(Entry{});
    entry->Key = key;
    entry->Reference.AssignFrom(reference);
    IndexKey(key, index);
    return index;
}

void cInfRefTable::AddOpen()
{
    // Holds a number whose object has not been read, so that SetAt can fill it later.
    m_Entries.Add(Entry{})->Open = true;
}

// An index past the end counts as open too, because its object may still come; a negative one does
// not.
bool cInfRefTable::IsOpen(int32_t index) const
{
    return index >= 0 && (index >= m_Entries.GetCount() || m_Entries[index].Open);
}

void cInfRefTable::SetAt(int32_t index, cReferencedObject* key, const tObjectRef<>& reference)
{
    if (!IsOpen(index))
        return;
    while (m_Entries.GetCount() <= index)
        m_Entries.Add(Entry{});
    m_Entries[index].Open = false;
    m_Entries[index].Key = key;
    m_Entries[index].Reference.AssignFrom(reference);
    IndexKey(key, index);
}

void cInfRefTable::IndexKey(cReferencedObject* key, int32_t index)
{
    if (key == nullptr)
        return;
    if (m_Index.IsEmpty())
    {
        // The buckets are made with the first key, so a table that holds only empty slots has
        // none; Find tests for that before it indexes them.
        m_Index.SetCount(int32_t(kBucketCount));
        for (tArray<IndexPair>& bucket : m_Index)
            bucket.SetGrowMode(2);
    }
    // A key seen before (a dead object's address taken again, or an object entered twice) now finds
    // the newest entry.
    tArray<IndexPair>& bucket = m_Index[int32_t(reinterpret_cast<uintptr_t>(key) % kBucketCount)];
    for (IndexPair& pair : bucket)
    {
        if (pair.Object == key)
        {
            pair.Index = index;
            return;
        }
    }
    bucket.Add(IndexPair{key, index});
}

cReferencedObject* cInfRefTable::GetObjectAt(int32_t index) const
{
    return m_Entries.IsValidIndex(index) ? m_Entries[index].Reference.Get() : nullptr;
}

// Gives the zero-based index or -1; callers add one to get the number written in files.
int32_t cInfRefTable::Find(const cReferencedObject* object) const
{
    if (object == nullptr || m_Index.IsEmpty())
        return -1;
    for (const IndexPair& pair : m_Index[int32_t(reinterpret_cast<uintptr_t>(object) % kBucketCount)])
    {
        // An entry whose object died does not stand for a new object at the same address.
        if (pair.Object == object)
            return m_Entries[pair.Index].Reference.Get() == object ? pair.Index : -1;
    }
    return -1;
}

// --- cInfArchive ---

cInfArchive::cInfArchive()
{
    // The order matters: BuildMarkerSet puts the marker of handler i at position i of m_Markers,
    // and ReadChildSection uses a marker's position as the index into m_Handlers. Each marker must
    // therefore be a single character of its own.
    m_Handlers.Add(&m_ObjectHandler);
    m_Handlers.Add(&m_ListHandler);
    m_Handlers.Add(&m_KeyedHandler);
    m_Handlers.Add(&m_BackRefHandler);
    BuildMarkerSet();
}

cInfArchive::~cInfArchive() = default;

void cInfArchive::BuildMarkerSet()
{
    m_Markers = cString::InitReserved(8);
    for (const cInfValueHandler* handler : m_Handlers)
        m_Markers += handler->GetMarker();
}

void cInfArchive::ReadObject(cInfArchiveContext& context, cObject* object)
{
    ReadSection(context, object, true);
}

cObject* cInfArchive::ReadRoot(cInfArchiveContext& context)
{
    cObject* object = ReadChildSection(context, nullptr);
    // The caller owns it: a later DeleteUnclaimedObjects must not take it away.
    if (object != nullptr)
        MarkClaimed(object);
    return object;
}

void cInfArchive::WriteObject(cInfArchiveContext& context, cObject* object)
{
    WriteProperties(context, object);
}

void cInfArchive::WriteNamed(cInfArchiveContext& context, cObject* object, const cString& name)
{
    WriteObjectSection(context, object, cString(name));
}

// Marks an object to be written as a bare number wherever it is met inside another one, until it
// is written at the top level with its full contents.
void cInfArchive::WriteLater(cReferencedObject* object)
{
    if (object != nullptr)
        m_Later.insert(object);
}

void cInfArchive::WriteObjectSection(cInfArchiveContext& context, cObject* object, const cString& name)
{
    cReferencedObject* referenced = AsReferenced(object);
    const bool later =
        referenced != nullptr && (m_Later.count(referenced) != 0 || (m_LaterTest && m_LaterTest(*referenced)));
    if (later && m_WriteDepth > 0 && m_RefTable.Find(referenced) < 0)
        RegisterObject(referenced); // its number now, its section later
    int32_t number = m_RefTable.Find(referenced);
    // Its own section at the top writes it in full under the number it took when first met.
    const bool full = later && m_WriteDepth == 0;
    if (full)
        m_Later.erase(referenced);
    // Back references do not nest, so the limit concerns only objects about to be written in full.
    // Referenced objects end a cycle by themselves, since their second mention finds the number.
    if (object != nullptr && number < 0 && m_WriteDepth >= kMaxWriteDepth)
    {
        cString text;
        text.Format("%s nests deeper than %d objects and cannot be written", object->Describe().GetText(),
                    kMaxWriteDepth);
        throw new cException(text);
    }
    if (number >= 0 && !full)
    {
        context.Section->AddSection(MakeSectionName(name, object, false), context.Section->File);
        return;
    }
    // MakeSectionName would give a back reference for an object that already has its number, so a
    // full section builds its name here. Trim removes the blank that an empty name leaves in
    // front.
    cString sectionName = object == nullptr ? name + " : NULL" : name + " : " + object->GetDescriptor()->GetName();
    sectionName.Trim();
    cInfSection* section = context.Section->AddSection(sectionName, context.Section->File);
    if (referenced != nullptr)
    {
        // Numbered before Serialize runs, so anything inside that points back finds the number.
        // RegisterObject returns the count: for the first object that is 1, number becomes 0 and
        // the entry holds 1.
        if (number < 0)
            number = RegisterObject(referenced) - 1;
        section->AddEntry(kRefIdEntry)->AddValue(float(number + 1));
    }
    if (object == nullptr)
        return;
    cInfArchiveContext child = context.WithSection(section);
    ++m_WriteDepth;
    object->Serialize(child);
    --m_WriteDepth;
}

void cInfArchive::WriteProperties(cInfArchiveContext& context, cObject* object)
{
    if (object == nullptr)
        return;
    cClassDescriptor* descriptor = object->GetDescriptor();
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        const cProperty* property = descriptor->FindProperty(names[i]);
        // kAttributeNotWritten stops only the writing; ReadSection and FindReadProperty still
        // accept such a property, whereas kAttributeTransient stops both.
        if (property != nullptr && !HasMark(*property, kAttributeTransient) && !HasMark(*property, kAttributeNotWritten))
            WriteProperty(context, *property, object);
    }
}

void cInfArchive::WriteProperty(cInfArchiveContext& context, const cProperty& property, cObject* object)
{
    const int32_t kind = property.GetKind();
    const cString name = property.GetName();
    cInfSection& section = *context.Section;
    switch (kind)
    {
    case kPropertyString: section.AddEntry(name)->AddValue(property.GetString(object)); return;
    case kPropertyBool: section.AddEntry(name)->AddValue(property.GetBool(object) ? 1.0f : 0.0f); return;
    // Ints are stored as floats: files written by the editor rely on it, so 2^24 + 1 reads back as 2^24.
    case kPropertyInt: section.AddEntry(name)->AddValue(float(property.GetInt(object))); return;
    case kPropertyFloat: section.AddEntry(name)->AddValue(property.GetFloat(object)); return;
    case kPropertyVec2:
    {
        const tVec2 v = property.GetVec2(object);
        AddNumbers(section.AddEntry(name), {v.x, v.y});
        return;
    }
    case kPropertyVec3:
    {
        const tVec3 v = property.GetVec3(object);
        AddNumbers(section.AddEntry(name), {v.x, v.y, v.z});
        return;
    }
    case kPropertyColor:
    {
        // Alpha, red, green, blue: the bytes from the highest down.
        const uint32_t c = property.GetColor(object);
        AddNumbers(section.AddEntry(name), {float(c >> 24), float(c >> 16 & 0xFFu), float(c >> 8 & 0xFFu), float(c & 0xFFu)});
        return;
    }
    case kPropertyQuat:
    {
        const tQuat q = property.GetQuat(object);
        AddNumbers(section.AddEntry(name), {q.x, q.y, q.z, q.w});
        return;
    }
    case kPropertyObjectPtr: WriteObjectSection(context, property.GetObjectPtr(object), name); return;
    case kPropertyObjectRef:
    {
        const tObjectRef<>* reference = property.GetObjectRef(object);
        // A missing reference and one whose object is gone both give a null target and are written
        // as NULL.
        const tObjectRef<> target(reference != nullptr ? reference->Get() : nullptr);
        WriteObjectSection(context, target.Get(), name);
        return;
    }
    case kPropertyObjectPtrList:
    case kPropertyObjectRefList:
    {
        // Elements are written with an empty name, so their sections begin with the marker and the
        // reader finds no property name in them.
        cInfArchiveContext list = context.WithSection(section.AddSection(MakeSectionName(name, object, true), section.File));
        for (int32_t i = 0; i < property.GetCount(object); ++i)
        {
            if (kind == kPropertyObjectPtrList)
                WriteObjectSection(list, property.GetAt(object, i), cString());
            else
            {
                const tObjectRef<>* reference = property.GetRefAt(object, i);
                const tObjectRef<> target(reference != nullptr ? reference->Get() : nullptr);
                WriteObjectSection(list, target.Get(), cString());
            }
        }
        return;
    }
    default:
        // Relies on the keyed kinds following one another in the enumeration, from
        // kPropertyKeyedArgb to kPropertyKeyedVec3; a keyed kind placed outside that run would not
        // be written.
        if (kind >= kPropertyKeyedArgb && kind <= kPropertyKeyedVec3)
            WriteKeyedProperty(section, property, object);
        return;
    }
}

cString cInfArchive::MakeSectionName(const cString& name, cObject* object, bool isList)
{
    // The four forms are "Name *" for a list, "Name : NULL", "Name - 3" for the object at index 2,
    // and "Name : Class" for one without a number.
    cString result;
    int32_t index = -1;
    if (isList)
        result = name + " *";
    else if (object == nullptr)
        result = name + " : NULL";
    else if ((index = m_RefTable.Find(AsReferenced(object))) >= 0)
        result.Format("%s - %d", name.GetText(), index + 1);
    else
        result = name + " : " + object->GetDescriptor()->GetName();
    result.Trim();
    return result;
}

cObject* cInfArchive::ReadChildSection(cInfArchiveContext& context, cObject* owner)
{
    const cString& name = context.Section->Name;
    // The first marker character in the name decides, so a property name must not contain one
    // itself: in "Target - 3" it is at position 7.
    const int32_t markerPos = name.FindOneOf(m_Markers.GetText());
    // A section without a marker stands for no value: nothing reads it.
    if (markerPos < 0)
        return nullptr;
    const int32_t handler = m_Markers.FindChar(name[markerPos]);
    return m_Handlers[handler]->Read(context, owner, name, markerPos);
}

void cInfArchive::ReadSection(cInfArchiveContext& context, cObject* object, bool withChildren)
{
    if (object == nullptr)
        return;
    cClassDescriptor* descriptor = object->GetDescriptor();
    cInfSection* section = context.Section;
    const cInfReadPlace place(section);
    const cInfSectionView view(*section);
    if (view.IsFromBytes())
    {
        // Straight from the document's bytes: no entry is made, and a key's property is looked up once
        // per class and string number.
        cInfBinaryImage& image = *view.GetImage();
        view.ForEachEntry([&](const cInfEntryView& entry) {
            if (const cProperty* property = FindReadProperty(*descriptor, image, entry.GetNameNumber()))
                SetFromEntry(*property, object, cFirstValues(entry, image));
            else if (cInfProblemLog::IsOpen())
            {
                // A null from FindReadProperty means either an unknown key or a transient
                // property; the second lookup separates them, so that only the unknown key is
                // reported.
                const cString name = image.GetString(entry.GetNameNumber());
                if (descriptor->FindProperty(name) == nullptr)
                    ReportUnknownKey(*descriptor, name);
            }
        });
    }
    else
    {
        for (int32_t i = 0; i < section->GetEntryCount(); ++i)
        {
            const cInfEntry& entry = *section->GetEntry(i);
            const cProperty* property = descriptor->FindProperty(entry.Name);
            if (property != nullptr && !HasMark(*property, kAttributeTransient))
                SetFromEntry(*property, object, cFirstValues(entry));
            else if (property == nullptr)
                ReportUnknownKey(*descriptor, entry.Name);
        }
    }
    if (!withChildren)
        return;
    // The children are made, this section's entries still not.
    section->FillSections();
    for (int32_t i = 0; i < section->Sections.GetCount(); ++i)
    {
        cInfArchiveContext child = context.WithSection(section->Sections[i]);
        ReadChildSection(child, object);
    }
}

const cProperty* cInfArchive::FindReadProperty(const cClassDescriptor& descriptor, cInfBinaryImage& image, uint32_t name)
{
    // Direct-mapped: a miss only costs the lookup the text form makes every time.
    if (m_FoundProperties.empty())
        m_FoundProperties.resize(kFoundPropertySlots);
    // The key joins the class address with the string number. The mask below works only while
    // kFoundPropertySlots is a power of two.
    const uint64_t mixed = (uint64_t(reinterpret_cast<uintptr_t>(&descriptor)) >> 4) * 0x9E3779B97F4A7C15ull ^ name;
    sFoundProperty& slot = m_FoundProperties[size_t(mixed ^ mixed >> 29) & (kFoundPropertySlots - 1)];
    // The image's serial belongs to the test because string numbers have meaning only within one
    // document. Two keys that share a slot overwrite each other in turn.
    if (slot.Class == &descriptor && slot.Name == name && slot.Image == image.GetSerial())
        return slot.Property;
    const cProperty* property = descriptor.FindProperty(image.GetString(name));
    // A failed lookup is remembered as null as well, so an unknown key that repeats can skip the
    // search here.
    slot = {&descriptor, image.GetSerial(), name, property != nullptr && !HasMark(*property, kAttributeTransient) ? property : nullptr};
    return slot.Property;
}

// Returns the number for files, counted from 1. Null is allowed and uses up a number.
int32_t cInfArchive::RegisterObject(cReferencedObject* object)
{
    m_RefTable.Add(object, tObjectRef<>(object));
    return m_RefTable.GetCount();
}

// Gives the object the number its section states, where possible, and returns the one it really
// took, or -1 when the section has none; callers must use the result.
int32_t cInfArchive::RegisterReadObject(cInfSection* section, cReferencedObject* object)
{
    const std::optional<int32_t> leading = section != nullptr ? LeadingRefId(cInfSectionView(*section)) : std::nullopt;
    if (!leading)
        return -1;
    const int32_t number = *leading;
    // Beyond the limit the object simply takes the next number.
    if (number > 1 && number <= kMaxReferenceNumber)
    {
        // A number taken at an earlier reference to an object whose section came later was kept free.
        if (number - 1 < m_RefTable.GetCount() && m_RefTable.IsOpen(number - 1) && object != nullptr)
        {
            m_RefTable.SetAt(number - 1, object, tObjectRef<>(object));
            return number;
        }
        // Number 5 with two entries in the table adds open slots for 3 and 4, and RegisterObject
        // then hands out 5. A number already filled adds none, and the object goes to the end.
        while (m_RefTable.GetCount() < number - 1)
            m_RefTable.AddOpen();
    }
    return RegisterObject(object);
}

bool cInfArchive::MustWait(cObject* owner, int32_t number) const
{
    // Only a cReferencedObject can wait, since the queue holds its owner by a reference that
    // notices deletion. During resolving the answer is no, so a reference whose object never came
    // is settled as null instead of being queued again.
    return !m_Resolving && number >= 1 && number <= kMaxReferenceNumber && m_RefTable.IsOpen(number - 1) &&
           dynamic_cast<cReferencedObject*>(owner) != nullptr;
}

// The section is kept as a bare pointer: the file's tree must stay alive until
// ResolveForwardReferences has run. The holder is stored so that claims made then count for the
// object being read now.
void cInfArchive::Wait(cObject* owner, const cProperty* property, cInfSection* section, int32_t number)
{
    sWaiting waiting;
    waiting.Owner = dynamic_cast<cReferencedObject*>(owner);
    waiting.Property = property;
    waiting.Section = section;
    waiting.Number = number;
    waiting.Holder = m_Holder;
    m_Waiting.push_back(std::move(waiting));
}

void cInfArchive::ResolveForwardReferences()
{
    m_Resolving = true;
    // Resolving may read lists whose objects wait in turn; those come after.
    for (size_t i = 0; i < m_Waiting.size(); ++i)
    {
        cObject* owner = m_Waiting[i].Owner.Get();
        if (owner == nullptr)
            continue;
        const cHolderScope holder(*this, m_Waiting[i].Holder);
        cInfArchiveContext context{this, m_Waiting[i].Section, cInfArchiveContext::kReading};
        ReadChildSection(context, owner);
    }
    m_Waiting.clear();
    m_Resolving = false;
}

// Records that the object being read at the moment, m_Holder, keeps this one. Several holders may
// claim the same object, and each is listed once.
void cInfArchive::MarkClaimed(cObject* object)
{
    if (object == nullptr)
        return;
    std::vector<int32_t>& holders = m_Claims[object];
    if (std::find(holders.begin(), holders.end(), m_Holder) == holders.end())
        holders.push_back(m_Holder);
}

bool cInfArchive::IsClaimed(const cObject* object) const
{
    const auto found = m_Claims.find(object);
    if (found == m_Claims.end())
        return false;
    for (const int32_t holder : found->second)
    {
        // Holder 0 names no numbered object, so its claim does not end. A claim by a numbered
        // holder lasts only while that holder is alive, so deleting a parent can free its children
        // for deletion.
        if (holder == 0 || (holder <= m_RefTable.GetCount() && m_RefTable.GetObjectAt(holder - 1) != nullptr))
            return true;
    }
    return false;
}

void cInfArchive::NoteOwnReferrers(int32_t number, const cReferencedObject& object)
{
    // New slots start at 1, for the reference the table itself holds; DeleteUnclaimedObjects
    // assumes the same value for numbers beyond the vector.
    if (m_OwnReferrers.size() < size_t(number))
        m_OwnReferrers.resize(size_t(number), 1);
    m_OwnReferrers[size_t(number - 1)] = object.GetReferrers().GetCount();
}

void cInfArchive::KeepUnnumbered(cReferencedObject* object, int32_t own)
{
    if (object == nullptr || m_RefTable.Find(object) >= 0)
        return;
    sUnnumbered entry;
    entry.Object = object;
    entry.Own = own;
    m_Unnumbered.push_back(std::move(entry));
}

void cInfArchive::DeleteUnclaimedObjects()
{
    // What pointed at an object once its own section was read (the archive's entry, its own parts, the
    // groups it entered) goes with it; it stays only while two references from outside hold it.
    const auto deleteUnclaimed = [this](cReferencedObject* candidate, int32_t own) {
        // This local reference is itself a referrer, hence the 1 taken off below. With own at 1, a
        // total of 4 leaves 2 from outside and the object stays; a total of 3 leaves 1 and an
        // unclaimed object is deleted.
        const tObjectRef<> held(candidate);
        cReferencedObject* object = held.Get();
        if (object == nullptr || IsClaimed(object) || object->GetReferrers().GetCount() - 1 - own > 1)
            return false;
        delete object;
        return true;
    };
    // Deleting one object can end its claims and references on others, so the passes repeat until
    // one deletes nothing.
    for (bool deleted = true; deleted;)
    {
        deleted = false;
        for (int32_t i = 0; i < m_RefTable.GetCount(); ++i)
        {
            const int32_t own = size_t(i) < m_OwnReferrers.size() ? m_OwnReferrers[size_t(i)] : 1;
            // The call stands before the || so that it runs even when something was already
            // deleted in this pass.
            deleted = deleteUnclaimed(m_RefTable.GetObjectAt(i), own) || deleted;
        }
        for (const sUnnumbered& entry : m_Unnumbered)
            deleted = deleteUnclaimed(entry.Object.Get(), entry.Own) || deleted;
    }
}

// An object in the table is left for DeleteUnclaimedObjects, because back references may still
// reach it by number; anything else is deleted at once.
void cInfArchive::DropObject(cObject* object)
{
    if (object == nullptr || m_RefTable.Find(AsReferenced(object)) >= 0)
        return;
    delete object;
}

// Null entries take the numbers of a subtree that is not read, so that the objects after it keep
// the numbers later back references use. A subtree with three numbered objects adds three.
void cInfArchive::RegisterSkippedNumbers(cInfSection* section)
{
    for (int32_t i = CountRefIds(cInfSectionView(*section)); i > 0; --i)
        RegisterObject(nullptr);
}

void cInfArchive::Serialize(cInfArchiveContext& context, cObject* object)
{
    if (context.Archive == nullptr || context.Section == nullptr)
        return;
    if (context.Direction == cInfArchiveContext::kReading)
        context.Archive->ReadObject(context, object);
    else
        context.Archive->WriteObject(context, object);
}

void cInfArchive::SaveToFile(cObject* object, const cString& fileName)
{
    cInfArchive archive;
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, object, cString());
    file.WriteFile(fileName);
}

bool cInfArchive::LoadFromFile(cObject* object, const cString& fileName)
{
    if (!FileExists(fileName))
        return false;
    cInfArchive archive;
    cInfFile file(fileName, true);
    cInfSection* section = file.GetRoot().GetNextSection();
    if (section == nullptr)
        return false;
    cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
    archive.ReadObject(context, object);
    // References are settled before the clean-up because doing so makes claims; the other order
    // could delete objects that only a waiting reference was going to take.
    archive.ResolveForwardReferences();
    archive.DeleteUnclaimedObjects();
    return true;
}

// --- Handlers ---

cString GetSectionPropertyName(const cString& name, int32_t markerPos)
{
    // In "Target : Door" the marker is at 7, and Left(6) drops the blank in front of it. Below 2
    // there is no room for a name and that blank, as in list elements.
    return markerPos < 2 ? cString() : TrimBlanks(name.Left(markerPos - 1));
}

cString GetSectionTail(const cString& name, int32_t markerPos)
{
    return TrimBlanks(name.Mid(markerPos + 1));
}

namespace
{
const cProperty* FindOwnerProperty(cObject* owner, const cString& propertyName)
{
    // List elements and roots arrive without an owner, so null here is the normal case for them,
    // not an error.
    if (owner == nullptr || propertyName.IsEmpty())
        return nullptr;
    return owner->GetDescriptor()->FindProperty(propertyName);
}
} // namespace

cObject* cInfObjectHandler::Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos)
{
    const cProperty* property = FindOwnerProperty(owner, GetSectionPropertyName(name, markerPos));
    const cString className = GetSectionTail(name, markerPos);
    // A NULL section returns before the property is touched, so the owner keeps whatever the
    // property already held.
    if (className == "NULL")
        return nullptr;

    if (property != nullptr && HasMark(*property, kAttributeFillInPlace))
    {
        // The owner already holds this object, so the section only fills it and its class name is
        // not looked up. An owner holding nothing skips the section.
        cObject* held = nullptr;
        if (property->GetKind() == kPropertyObjectPtr)
            held = property->GetObjectPtr(owner);
        else if (property->GetKind() == kPropertyObjectRef && property->GetObjectRef(owner) != nullptr)
            held = property->GetObjectRef(owner)->Get();
        if (held == nullptr)
            return nullptr;
        int32_t number = -1;
        if (cReferencedObject* referenced = AsReferenced(held))
        {
            number = m_Archive->RegisterReadObject(context.Section, referenced);
            m_Archive->MarkClaimed(referenced);
        }
        // Must come after MarkClaimed: the object is claimed by the one around it, while whatever
        // is read inside it is claimed under its own number.
        const cInfArchive::cHolderScope holder(*m_Archive, number);
        held->Serialize(context);
        return held;
    }

    cClassDescriptor* descriptor = cClassRegistry::FindClass(className);
    if (descriptor == nullptr)
    {
        if (cInfProblemLog::IsOpen())
            cInfProblemLog::Report(context.Section->File != nullptr ? context.Section->File->GetName() : cString(),
                                   context.Section->GetLine(),
                                   "[" + name + "] names the class " + className + ", which does not exist: skipped");
        m_Archive->RegisterSkippedNumbers(context.Section);
        return nullptr;
    }
    if (!descriptor->IsCreatable())
        return nullptr;
    cObject* object = descriptor->CreateInstance();
    if (object == nullptr)
        return nullptr;
    // Numbered before it reads itself, so that back references inside its own section find it.
    cReferencedObject* referenced = AsReferenced(object);
    const int32_t number = referenced != nullptr ? m_Archive->RegisterReadObject(context.Section, referenced) : -1;
    {
        const cInfArchive::cHolderScope holder(*m_Archive, number);
        object->Serialize(context);
    }
    // Counted straight after the object has read itself and before a property takes it, so
    // references from its own parts are in the figure but the owner's is not. A positive number
    // implies that referenced is set.
    if (number > 0)
        m_Archive->NoteOwnReferrers(number, *referenced);
    const int32_t ownReferrers = referenced != nullptr ? referenced->GetReferrers().GetCount() : 0;

    if (property == nullptr)
    {
        // With an owner the section names no property of it: nothing takes the object.
        if (owner == nullptr)
            return object;
        m_Archive->DropObject(object);
        return nullptr;
    }
    bool taken = false;
    if (property->GetKind() == kPropertyObjectRef)
    {
        taken = referenced != nullptr && property->SetObjectRef(owner, tObjectRef<>(referenced));
        // The added 1 is for the reference the archive's list will hold; a numbered object's count
        // already includes that of the table.
        if (taken && number < 0)
            m_Archive->KeepUnnumbered(referenced, ownReferrers + 1);
    }
    else if (property->GetKind() == kPropertyObjectPtr)
        taken = property->SetObjectPtr(owner, object);
    if (!taken)
    {
        m_Archive->DropObject(object);
        return nullptr;
    }
    // A reference that does not own its object leaves it to the clean-up's weighing.
    if (referenced != nullptr && (property->GetKind() != kPropertyObjectRef || OwnsReferenced(*property, owner)))
        m_Archive->MarkClaimed(referenced);
    return object;
}

cObject* cInfListHandler::Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos)
{
    const cProperty* property = FindOwnerProperty(owner, GetSectionPropertyName(name, markerPos));
    if (property == nullptr)
        return nullptr;
    const int32_t kind = property->GetKind();
    if (kind != kPropertyObjectPtrList && kind != kPropertyObjectRefList)
        return nullptr;
    cInfSection* section = context.Section;
    const auto elementAt = [&](int32_t j) -> cObject* {
        if (kind == kPropertyObjectPtrList)
            return property->GetAt(owner, j);
        const tObjectRef<>* reference = property->GetRefAt(owner, j);
        return reference != nullptr ? reference->Get() : nullptr;
    };

    if (HasMark(*property, kAttributeFillInPlace))
    {
        // Any held element may take a section: a list may name only some of them.
        const int32_t count = property->GetCount(owner);
        // Each held element may serve one section. With held classes A, B, B, two sections of
        // class B fill the second and third element, in that order.
        tArray<uint8_t> taken;
        taken.SetCount(count);
        for (int32_t j = 0; j < count; ++j)
            taken[j] = 0;
        for (int32_t i = 0; i < section->GetSectionCount(); ++i)
        {
            cInfSection* child = section->GetSection(i);
            const int32_t colon = child->Name.FindChar(':');
            if (colon < 0)
                continue;
            const cClassDescriptor* descriptor = cClassRegistry::FindClass(TrimBlanks(child->Name.Mid(colon + 1)));
            if (descriptor == nullptr)
                continue;
            // The count is asked again because reading an element may change the list; taken
            // covers only the elements counted at the start.
            for (int32_t j = 0; j < count && j < property->GetCount(owner); ++j)
            {
                cObject* element = taken[j] ? nullptr : elementAt(j);
                if (element == nullptr || !element->GetDescriptor()->IsKindOf(descriptor))
                    continue;
                taken[j] = 1;
                int32_t number = -1;
                if (cReferencedObject* referenced = AsReferenced(element))
                {
                    number = m_Archive->RegisterReadObject(child, referenced);
                    m_Archive->MarkClaimed(referenced);
                }
                const cInfArchive::cHolderScope holder(*m_Archive, number);
                cInfArchiveContext elementContext = context.WithSection(child);
                m_Archive->ReadSection(elementContext, element, true);
                break;
            }
        }
        return nullptr;
    }

    // A list naming an object not read yet (nor by its own earlier elements) is read whole once it has
    // been, so its order stays.
    std::vector<int32_t> ownNumbers;
    section->FillSections();
    for (int32_t i = 0; i < section->Sections.GetCount(); ++i)
    {
        cInfSection* element = section->Sections[i];
        const int32_t marker = element->Name.FindOneOf(m_Archive->m_Markers.GetText());
        if (marker < 0)
            continue;
        if (element->Name[marker] != '-')
        {
            // The numbers of the whole subtree count, since a back reference later in the list may
            // point at an object nested inside an earlier element.
            CollectRefIds(cInfSectionView(*element), ownNumbers);
            continue;
        }
        const int32_t number = ParseLeadingInt(GetSectionTail(element->Name, marker));
        if (m_Archive->MustWait(owner, number) &&
            std::find(ownNumbers.begin(), ownNumbers.end(), number) == ownNumbers.end())
        {
            // Queued before the list is cleared, so until it is resolved the property keeps its
            // present elements. The number is 0 because the whole list waits and not one
            // reference.
            m_Archive->Wait(owner, property, section, 0);
            return nullptr;
        }
    }
    for (int32_t count = property->GetCount(owner); count > 0; count = property->GetCount(owner))
    {
        // Removes from the end, and stops when the property refuses, which would otherwise loop
        // forever.
        if (!property->RemoveAt(owner, count - 1))
            break;
    }
    const bool owned = kind == kPropertyObjectRefList && HasMark(*property, kAttributeOwnsReadElements);
    for (int32_t i = 0; i < section->Sections.GetCount(); ++i)
    {
        // Elements stand for no property of the owner: their section names begin with the marker.
        cInfArchiveContext child = context.WithSection(section->Sections[i]);
        cObject* element = m_Archive->ReadChildSection(child, nullptr);
        // An owned element may be reflected as a plain object and still carry its referrers.
        cReferencedObject* referenced =
            owned && element != nullptr ? dynamic_cast<cReferencedObject*>(element) : AsReferenced(element);
        if (kind == kPropertyObjectPtrList)
        {
            // A null element is passed on too, which lets a NULL section keep its place in the
            // order. If the insertion fails, DropObject deletes the element unless it is in the
            // table.
            if (!property->Insert(owner, element, -1))
                m_Archive->DropObject(element);
            else if (referenced != nullptr)
                m_Archive->MarkClaimed(referenced);
        }
        else if (!property->InsertRef(owner, tObjectRef<>(referenced), -1) || referenced == nullptr)
            m_Archive->DropObject(element); // a reference cannot hold a plain object
        else if (owned)
            m_Archive->MarkClaimed(referenced);
        else
            m_Archive->KeepUnnumbered(referenced, referenced->GetReferrers().GetCount());
    }
    return nullptr;
}

cObject* cInfBackRefHandler::Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos)
{
    const cProperty* property = FindOwnerProperty(owner, GetSectionPropertyName(name, markerPos));
    const int32_t number = ParseLeadingInt(GetSectionTail(name, markerPos));
    const cInfRefTable& table = m_Archive->GetRefTable();
    cReferencedObject* target = number >= 1 && number <= table.GetCount() ? table.GetObjectAt(number - 1) : nullptr;
    // List elements come without a property and are placed by cInfListHandler from the returned
    // target. A fill-in-place property keeps its own object, so the reference must not replace it.
    if (property == nullptr || HasMark(*property, kAttributeFillInPlace))
        return target;
    if (target == nullptr && m_Archive->MustWait(owner, number))
    {
        // Its object's section comes later in the file.
        m_Archive->Wait(owner, property, context.Section, number);
        return nullptr;
    }
    // From here target may still be null: the property is then set to null, which happens for
    // numbers that cannot wait.
    if (property->GetKind() == kPropertyObjectPtr)
    {
        // The property owns the target now; DeleteUnclaimedObjects must leave it alone.
        if (property->SetObjectPtr(owner, target) && target != nullptr)
            m_Archive->MarkClaimed(target);
    }
    else if (property->GetKind() == kPropertyObjectRef)
    {
        // Only an owning reference claims; otherwise the object's survival is weighed in
        // DeleteUnclaimedObjects.
        if (property->SetObjectRef(owner, tObjectRef<>(target)) && target != nullptr && OwnsReferenced(*property, owner))
            m_Archive->MarkClaimed(target);
    }
    return target;
}

cObject* cInfKeyedHandler::Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos)
{
    // The writer puts the marker right after the property name.
    const cString propertyName = TrimBlanks(name.Left(markerPos));
    const cProperty* property = FindOwnerProperty(owner, propertyName);
    // The keys go straight into the owner's property, so there is no object to return; a name the
    // owner's class does not have is skipped.
    if (property != nullptr)
        ReadKeyedProperty(*context.Section, *property, owner);
    return nullptr;
}
