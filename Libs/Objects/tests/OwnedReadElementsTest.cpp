// A reference list marked as owning what it reads keeps the objects a file writes whole in it, also those
// reflected as plain objects that carry their referrers; an unmarked list leaves them to whoever else holds them.
// A property marked as not written (an older form of the file) is read and left out of what is written.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/OwnedReadElements.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Source/ClassLists.h"

namespace
{
// Reflected under cObject, as the unit AI's records are.
class cKeptRecord : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cKeptRecord)
    cKeptRecord() { ++s_Alive; }
    cKeptRecord(const cKeptRecord&) = delete;
    ~cKeptRecord() override { --s_Alive; }

    float GetScore() const { return m_Score; }
    virtual void SetScore(float score) { m_Score = score; }

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitFloat<&cKeptRecord::GetScore, &cKeptRecord::SetScore>("Score"));
    }

    static inline int s_Alive = 0;
    float m_Score = 0.0f;
};

class cRecordKeeper : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRecordKeeper)
    cRecordKeeper() = default;
    cRecordKeeper(const cRecordKeeper&) = delete;
    ~cRecordKeeper() override
    {
        for (const tObjectRef<>& record : m_Owned)
            delete record.Get();
    }

    int32_t GetOwnedCount() const { return m_Owned.GetCount(); }
    tObjectRef<>& GetOwnedAt(int32_t i) { return m_Owned[i]; }
    virtual void InsertOwned(cReferencedObject* record, int32_t) { m_Owned.Add(tObjectRef<>(record)); }
    virtual void RemoveOwned(int32_t index)
    {
        delete m_Owned[index].Get();
        m_Owned.RemoveAt(index);
    }
    void SwapOwned(int32_t i, int32_t j) { m_Owned.Swap(i, j); }
    int32_t GetLooseCount() const { return m_Loose.GetCount(); }
    tObjectRef<>& GetLooseAt(int32_t i) { return m_Loose[i]; }
    virtual void InsertLoose(cReferencedObject* record, int32_t) { m_Loose.Add(tObjectRef<>(record)); }
    virtual void RemoveLoose(int32_t index) { m_Loose.RemoveAt(index); }
    void SwapLoose(int32_t i, int32_t j) { m_Loose.Swap(i, j); }

    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cRecordKeeper;
        d.AddProperty(cProperty::InitObjectRefList<&T::GetOwnedCount, &T::GetOwnedAt, &T::InsertOwned, &T::RemoveOwned,
                                                   &T::SwapOwned>("Owned"))
            ->SetAttribute(kAttributeOwnsReadElements, new cAttribute);
        d.AddProperty(cProperty::InitObjectRefList<&T::GetLooseCount, &T::GetLooseAt, &T::InsertLoose, &T::RemoveLoose,
                                                   &T::SwapLoose>("Loose"));
    }

    tObjectRefArray<> m_Owned;
    tObjectRefArray<> m_Loose;
};
} // namespace

QV_DEFINE_DESCRIPTOR(cKeptRecord, cObject, Creatable, &cKeptRecord::DescribeClass)
QV_DEFINE_DESCRIPTOR(cRecordKeeper, cReferencedObject, Creatable, &cRecordKeeper::DescribeClass)

TEST(OwnedReadElements, AMarkedListKeepsWhatItReadsWholeAndAnUnmarkedOneDoesNot)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    cKeptRecord::GetClassDescriptor();
    cRecordKeeper::GetClassDescriptor();
    const int alive = cKeptRecord::s_Alive;
    {
        cRecordKeeper keeper;
        cInfArchive archive;
        ArchiveTest::ReadInto(archive,
                              "[: cRecordKeeper]\n{\n"
                              "[Owned *] { [: cKeptRecord] { Score = 2\n} [: cKeptRecord] { Score = 3\n} }\n"
                              "[Loose *] { [: cKeptRecord] { Score = 4\n} }\n"
                              "}\n",
                              &keeper);
        archive.DeleteUnclaimedObjects();
        ASSERT_EQ(keeper.GetOwnedCount(), 2);
        ASSERT_NE(keeper.m_Owned[0].Get(), nullptr);
        ASSERT_NE(keeper.m_Owned[1].Get(), nullptr);
        EXPECT_EQ(static_cast<cKeptRecord*>(keeper.m_Owned[0].Get())->GetScore(), 2.0f);
        EXPECT_EQ(static_cast<cKeptRecord*>(keeper.m_Owned[1].Get())->GetScore(), 3.0f);
        // Plain objects to an unmarked list: nothing holds them, nothing keeps them.
        for (const tObjectRef<>& loose : keeper.m_Loose)
            EXPECT_EQ(loose.Get(), nullptr);
        EXPECT_EQ(cKeptRecord::s_Alive, alive + 2);
    }
    EXPECT_EQ(cKeptRecord::s_Alive, alive);
}

namespace
{
// A value an older form of the file held: still read, no longer written.
class cOlderForm : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cOlderForm)
    float GetOld() const { return m_Old; }
    virtual void SetOld(float value) { m_Old = value; }
    float GetNew() const { return m_New; }
    virtual void SetNew(float value) { m_New = value; }

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitFloat<&cOlderForm::GetOld, &cOlderForm::SetOld>("Old"))
            ->SetAttribute(kAttributeNotWritten, new cAttribute);
        d.AddProperty(cProperty::InitFloat<&cOlderForm::GetNew, &cOlderForm::SetNew>("New"));
    }

    float m_Old = 0.0f;
    float m_New = 0.0f;
};
} // namespace

QV_DEFINE_DESCRIPTOR(cOlderForm, cReferencedObject, Creatable, &cOlderForm::DescribeClass)

TEST(OwnedReadElements, APropertyMarkedNotWrittenIsReadFromAFileButLeftOutOfTheNextOne)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    cOlderForm::GetClassDescriptor();
    cOlderForm form;
    cInfArchive archive;
    ArchiveTest::ReadInto(archive, "[: cOlderForm]\n{\nOld = 2\nNew = 3\n}\n", &form);
    EXPECT_EQ(form.GetOld(), 2.0f);
    EXPECT_EQ(form.GetNew(), 3.0f);
    const std::string written = ArchiveTest::WriteText(&form);
    EXPECT_EQ(written.find("Old ="), std::string::npos) << written;
    EXPECT_NE(written.find("New = 3"), std::string::npos) << written;
}
