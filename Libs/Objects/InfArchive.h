// The object archive: writes reflected objects into a tree of the bracketed text format and reads them
// back. Simple properties become entries of the object's section; owned objects, references, lists and
// keyed values become child sections whose names carry a marker: ':' an object (" : cClass" or
// " : NULL"), '-' a back reference (" - 3"), '*' a list, '+' a keyed value. A cReferencedObject gets a
// reference number ("_RefID") the first time it is written, so that an object reached twice is stored
// once; reading resolves back references at once. Reading is lenient: names that match no property,
// unregistered classes and unresolved references are skipped without a report.
// Make one archive per load or save, on the stack, and drop it with the tree. Objects created while
// reading belong to the property that took them; whole-file readers call DeleteUnclaimedObjects when
// done so that what no owner took is released. Text layout: docs/formats/ObjectArchive.md.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cClassDescriptor;
class cInfArchive;
class cInfBinaryImage;
class cInfSection;
class cProperty;

// Attribute kind of a tracked reference whose holder owns (and deletes) what it refers to: a cNameAttribute
// names the holder's bool property that says whether it does (an empty name: always). Only such a reference
// keeps what it took from the clean-up of unclaimed objects.
constexpr int32_t kAttributeOwnedReference = 20;

// What cObject::Serialize receives. A nested object's context keeps archive and direction and
// replaces the section.
struct cInfArchiveContext
{
    static constexpr uint8_t kReading = 0;
    static constexpr uint8_t kWriting = 1;

    cInfArchive* Archive = nullptr;
    cInfSection* Section = nullptr;
    uint8_t Direction = kReading;

    cInfArchiveContext WithSection(cInfSection* section) const { return {Archive, section, Direction}; }
};

// Reads the child sections of one marker character.
class cInfValueHandler
{
public:
    explicit cInfValueHandler(cInfArchive* archive) : m_Archive(archive) {}
    virtual ~cInfValueHandler() = default;
    cInfValueHandler(const cInfValueHandler&) = delete;
    cInfValueHandler& operator=(const cInfValueHandler&) = delete;

    // Reads the context's section, whose name holds the marker at position markerPos. owner is the
    // object whose property the section belongs to, or null.
    virtual cObject* Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos) = 0;
    virtual char GetMarker() const = 0;

protected:
    cInfArchive* m_Archive;
};

// ':' - a new object of the named class, or NULL, or a fill-in-place object.
class cInfObjectHandler final : public cInfValueHandler
{
public:
    using cInfValueHandler::cInfValueHandler;
    cObject* Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos) override;
    char GetMarker() const override { return ':'; }
};

// '*' - the elements of a list property; always gives null.
class cInfListHandler final : public cInfValueHandler
{
public:
    using cInfValueHandler::cInfValueHandler;
    cObject* Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos) override;
    char GetMarker() const override { return '*'; }
};

// '-' - an object numbered earlier in the same archive.
class cInfBackRefHandler final : public cInfValueHandler
{
public:
    using cInfValueHandler::cInfValueHandler;
    cObject* Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos) override;
    char GetMarker() const override { return '-'; }
};

// '+' - a time-keyed value (Libs/Objects/KeyedValue.h).
class cInfKeyedHandler final : public cInfValueHandler
{
public:
    using cInfValueHandler::cInfValueHandler;
    cObject* Read(cInfArchiveContext& context, cObject* owner, const cString& name, int32_t markerPos) override;
    char GetMarker() const override { return '+'; }
};

// The numbered objects of one archive: entry i holds the object with reference number i + 1. The
// tracked reference reads null once its object has died; the pointer key only finds the entry again.
class cInfRefTable
{
public:
    struct Entry
    {
        cReferencedObject* Key = nullptr;
        tObjectRef<> Reference;
        // Kept free for an object whose section comes later (a skipped one is not).
        bool Open = false;
    };

    cInfRefTable() = default;
    cInfRefTable(const cInfRefTable&) = delete;
    cInfRefTable& operator=(const cInfRefTable&) = delete;
    virtual ~cInfRefTable() = default;

    virtual void Clear();
    virtual int32_t GetCount() const { return m_Entries.GetCount(); }
    virtual bool IsEmpty() const { return m_Entries.IsEmpty(); }

    // Appends {key, reference's target} and returns the new entry's index.
    int32_t Add(cReferencedObject* key, const tObjectRef<>& reference);
    // Appends an entry kept free for SetAt.
    void AddOpen();
    // The living object of entry index, or null (dead, a null entry, or no such entry).
    cReferencedObject* GetObjectAt(int32_t index) const;
    // The entry index of a living object, or -1.
    int32_t Find(const cReferencedObject* object) const;
    // Whether entry index may still take an object: beyond the table, or kept free by AddOpen.
    bool IsOpen(int32_t index) const;
    // Puts {key, reference's target} into the open entry index.
    void SetAt(int32_t index, cReferencedObject* key, const tObjectRef<>& reference);

private:
    void IndexKey(cReferencedObject* key, int32_t index);

    static constexpr uint32_t kBucketCount = 5701;
    struct IndexPair
    {
        const cReferencedObject* Object;
        int32_t Index;
    };

    tArray<Entry> m_Entries{1};
    tArray<tArray<IndexPair>> m_Index{1}; // buckets made on the first insertion
};

class cInfArchive
{
public:
    // Reference numbers beyond this are not padded up to: a damaged "_RefID" must not make the table
    // allocate without bound. A million numbered objects is far more than one file holds.
    static constexpr int32_t kMaxReferenceNumber = 1 << 20;

    cInfArchive();
    virtual ~cInfArchive();
    cInfArchive(const cInfArchive&) = delete;
    cInfArchive& operator=(const cInfArchive&) = delete;

    // Reads the object's properties and child sections from the context's section.
    void ReadObject(cInfArchiveContext& context, cObject* object);
    // The context's section is itself an object section (" : cClass"): creates, reads and returns the
    // object, which then belongs to the caller; null when nothing could be made.
    cObject* ReadRoot(cInfArchiveContext& context);
    // Writes the object's properties into the context's section, which the caller has made.
    void WriteObject(cInfArchiveContext& context, cObject* object);
    // The object is written in full by a section of its own below the root, later (a level's entities):
    // met before that anywhere deeper, owned or referenced, it is written as a reference to the number it
    // takes there, so no object is written inside another that merely knows it.
    void WriteLater(cReferencedObject* object);
    // Every object the test accepts is written later too: a world's thousand entities need no entry each.
    using tLaterTest = std::function<bool(const cReferencedObject&)>;
    void WriteLaterEvery(tLaterTest test) { m_LaterTest = std::move(test); }
    // Reading: a reference, or a list holding one, that names a number whose object has not been read yet
    // waits; this sets each, in the order they were met, once every section is read. What still names no
    // object then reads null, as any back reference to a number without an object does.
    void ResolveForwardReferences();
    // Adds one object section named after name below the context's section and fills it.
    void WriteNamed(cInfArchiveContext& context, cObject* object, const cString& name);

    virtual void WriteObjectSection(cInfArchiveContext& context, cObject* object, const cString& name);
    virtual void WriteProperties(cInfArchiveContext& context, cObject* object);
    virtual void WriteProperty(cInfArchiveContext& context, const cProperty& property, cObject* object);
    // Reads the context's section through the handler of its marker; null when nothing was read.
    virtual cObject* ReadChildSection(cInfArchiveContext& context, cObject* owner);
    virtual void ReadSection(cInfArchiveContext& context, cObject* object, bool withChildren);
    virtual cString MakeSectionName(const cString& name, cObject* object, bool isList);
    virtual void BuildMarkerSet();

    // Appends the object (null allowed) under the next number; returns the table's count.
    int32_t RegisterObject(cReferencedObject* object);
    // When the section's first entry is "_RefID", enters the object under that number and returns the
    // table's count; otherwise -1.
    int32_t RegisterReadObject(cInfSection* section, cReferencedObject* object);
    // The object was taken by what is being read now: by the numbered object whose section holds the
    // taking property, or for good when no numbered object's section is being read (the caller's). A
    // tracked reference claims only when its holder owns what it refers to (kAttributeOwnedReference).
    void MarkClaimed(cObject* object);
    // Taken for good, or by a holder that is still alive.
    bool IsClaimed(const cObject* object) const;
    // Deletes every numbered object that no owner took and that at most one reference from outside it
    // points at: the references it had once its own section was read (its parts', the groups it joined)
    // do not keep it. A claim goes with its holder, so what a deleted object owned is weighed again,
    // until nothing more goes. The entries stay and read null. What a reference took without a number is
    // weighed the same way.
    void DeleteUnclaimedObjects();

    const cInfRefTable& GetRefTable() const { return m_RefTable; }

    // The bodies of cObject's Serialize, SaveToFile and LoadFromFile. Serialize reads (direction 0) or
    // writes the object through the context's archive. SaveToFile writes the object as the one section
    // ": cClass" below the root of a new text file. LoadFromFile reads the object from the first
    // section of a file in either form, then releases what no owner took; false when the file does not
    // exist or holds no section. File errors throw cFileException*.
    static void Serialize(cInfArchiveContext& context, cObject* object);
    static void SaveToFile(cObject* object, const cString& fileName);
    static bool LoadFromFile(cObject* object, const cString& fileName);

private:
    friend class cInfObjectHandler;
    friend class cInfListHandler;
    friend class cInfBackRefHandler;

    // Deletes an object that a read made and nothing took, unless it is numbered (a later back
    // reference may still take it; DeleteUnclaimedObjects decides then).
    void DropObject(cObject* object);
    // Notes how many references point at the object numbered number once its own section is read.
    void NoteOwnReferrers(int32_t number, const cReferencedObject& object);
    // A read object with no number that only a reference took: nothing else would ever weigh it. own counts
    // the references it had once its own section was read, the one kept here among them.
    void KeepUnnumbered(cReferencedObject* object, int32_t own);
    // Skips the subtree of a section whose class is unknown, keeping its reference numbers in place.
    void RegisterSkippedNumbers(cInfSection* section);
    // Whether a back reference's number names no object read so far, so that it must wait; false once
    // the waiting ones are being resolved, or when the owner cannot be tracked until then.
    bool MustWait(cObject* owner, int32_t number) const;
    // Keeps the section of a reference (number > 0) or of a whole list (number 0) for ResolveForwardReferences.
    void Wait(cObject* owner, const cProperty* property, cInfSection* section, int32_t number);
    // The class's property that an entry keyed by string number name of the document sets, else null
    // (none, or one not read).
    const cProperty* FindReadProperty(const cClassDescriptor& descriptor, cInfBinaryImage& image, uint32_t name);

    struct sFoundProperty
    {
        const cClassDescriptor* Class = nullptr;
        uint64_t Image = 0;
        uint32_t Name = 0;
        const cProperty* Property = nullptr;
    };
    static constexpr size_t kFoundPropertySlots = 1024;
    // The last lookups of FindReadProperty, by class and string number; made on the first.
    std::vector<sFoundProperty> m_FoundProperties;

    struct sWaiting
    {
        tObjectRef<> Owner;
        const cProperty* Property = nullptr;
        cInfSection* Section = nullptr;
        int32_t Number = 0;
        int32_t Holder = 0;
    };

    // Makes number (when it is one) the holder of what is claimed until the scope ends.
    class cHolderScope
    {
    public:
        cHolderScope(cInfArchive& archive, int32_t number) : m_Archive(archive), m_Outer(archive.m_Holder)
        {
            if (number > 0)
                archive.m_Holder = number;
        }
        ~cHolderScope() { m_Archive.m_Holder = m_Outer; }
        cHolderScope(const cHolderScope&) = delete;
        cHolderScope& operator=(const cHolderScope&) = delete;

    private:
        cInfArchive& m_Archive;
        int32_t m_Outer;
    };

    cInfObjectHandler m_ObjectHandler{this};
    cInfListHandler m_ListHandler{this};
    cInfBackRefHandler m_BackRefHandler{this};
    cInfKeyedHandler m_KeyedHandler{this};
    tPtrArray<cInfValueHandler*> m_Handlers{1};
    cString m_Markers;
    cInfRefTable m_RefTable;
    // By claimed object, looked up by address only, never walked: the numbers of the objects that took it,
    // 0 for good.
    std::unordered_map<const cObject*, std::vector<int32_t>> m_Claims;
    // The number of the innermost numbered object whose section is being read; 0 outside every one.
    int32_t m_Holder = 0;
    int32_t m_WriteDepth = 0;
    // Looked up by address only, never walked.
    std::unordered_set<const cObject*> m_Later;
    tLaterTest m_LaterTest;
    std::vector<sWaiting> m_Waiting;
    // By reference number less one: the referrers each read object had after its own section.
    std::vector<int32_t> m_OwnReferrers;
    struct sUnnumbered
    {
        tObjectRef<> Object;
        int32_t Own = 0;
    };
    // In the order taken.
    std::vector<sUnnumbered> m_Unnumbered;
    bool m_Resolving = false;
};

// Property-name part and tail of an object-value section name whose marker is at markerPos: the
// characters before the blank in front of the marker, and those after it, both without blanks.
cString GetSectionPropertyName(const cString& name, int32_t markerPos);
cString GetSectionTail(const cString& name, int32_t markerPos);
