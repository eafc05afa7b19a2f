#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "CopyTestSupport.h"
#include "InfTestSupport.h"
#include "Libs/Objects/BoxedValue.h"

using CopyTest::cCopyPart;
using CopyTest::cCopyUnit;
using CopyTest::cOwnedList;
using InfTest::cReports;
using InfTest::Std;

namespace
{
// Shares some names with cCopyUnit, one of them ("Count") of another kind; its object pointer and list
// take any class, and its "Stuck" list cannot be emptied.
class cCopyLoose : public cObject
{
public:
    using T = cCopyLoose;
    QV_DECLARE_DESCRIPTOR(cCopyLoose)
    cCopyLoose() = default;
    cCopyLoose(const cCopyLoose&) = delete;
    ~cCopyLoose() override { delete m_Child; }

    cString GetName() const { return m_Name; }
    virtual void SetName(const cString& v) { m_Name = v; }
    float GetCount() const { return m_Count; }
    virtual void SetCount(float v) { m_Count = v; }
    cObject* GetChild() const { return m_Child; }
    virtual void SetChild(cObject* v)
    {
        delete m_Child;
        m_Child = v;
    }
    int32_t GetPartCount() const { return m_Parts.Items.GetCount(); }
    cObject* GetPart(int32_t i) const { return m_Parts.Items[i]; }
    virtual void InsertPart(cObject* part, int32_t index) { m_Parts.Insert(part, index); }
    virtual void RemovePart(int32_t index) { m_Parts.Remove(index); }
    void SwapParts(int32_t i, int32_t j) { std::swap(m_Parts.Items[i], m_Parts.Items[j]); }
    int32_t GetStuckCount() const { return m_Stuck.Items.GetCount(); }
    cObject* GetStuck(int32_t i) const { return m_Stuck.Items[i]; }
    virtual void InsertStuck(cObject* item, int32_t index) { m_Stuck.Insert(item, index); }
    virtual void RemoveStuck(int32_t) {}
    void SwapStuck(int32_t, int32_t) {}

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
        d.AddProperty(cProperty::InitFloat<&T::GetCount, &T::SetCount>("Count"));
        d.AddProperty(cProperty::InitObjectPtr<&T::GetChild, &T::SetChild>("Child"));
        d.AddProperty(
            cProperty::InitObjectPtrList<&T::GetPartCount, &T::GetPart, &T::InsertPart, &T::RemovePart, &T::SwapParts>(
                "Parts"));
        d.AddProperty(
            cProperty::InitObjectPtrList<&T::GetStuckCount, &T::GetStuck, &T::InsertStuck, &T::RemoveStuck,
                                         &T::SwapStuck>("Stuck"));
    }

    cString m_Name;
    float m_Count = 0.0f;
    cObject* m_Child = nullptr;
    cOwnedList m_Parts;
    cOwnedList m_Stuck;
};

// Owns what its "Next" points at, which may lead back to itself.
class cCopyNode : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCopyNode)
    cCopyNode() = default;
    cCopyNode(const cCopyNode&) = delete;
    ~cCopyNode() override { delete m_Next; }

    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t v) { m_Value = v; }
    cCopyNode* GetNext() const { return m_Next; }
    virtual void SetNext(cCopyNode* v) { m_Next = v; }

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cCopyNode::GetValue, &cCopyNode::SetValue>("Value"));
        d.AddProperty(cProperty::InitObjectPtr<&cCopyNode::GetNext, &cCopyNode::SetNext>("Next"));
    }

    int32_t m_Value = 0;
    cCopyNode* m_Next = nullptr;
};

std::string Text(cObject* object, const char* property)
{
    return Std(object->GetDescriptor()->FindProperty(property)->GetValueAsText(object));
}

int32_t ValueAt(const cOwnedList& list, int32_t index)
{
    return static_cast<cCopyPart*>(list.Items[index])->GetValue();
}
} // namespace

namespace CopyTest
{
QV_DEFINE_DESCRIPTOR(cCopyPart, cIdentifiedObject, Creatable, &cCopyPart::DescribeClass)
QV_DEFINE_DESCRIPTOR(cCopyUnit, cReferencedObject, Creatable, &cCopyUnit::DescribeClass)
} // namespace CopyTest
QV_DEFINE_DESCRIPTOR(cCopyLoose, cObject, Creatable, &cCopyLoose::DescribeClass)
QV_DEFINE_DESCRIPTOR(cCopyNode, cObject, Creatable, &cCopyNode::DescribeClass)

namespace
{
TEST(ObjectCopy, ValuesReferencesAndKeyedValuesCopyByNameAndKindExceptTheUncopied)
{
    cCopyPart target;
    cCopyPart linked;
    cCopyUnit unit;
    unit.m_Name = "Scout";
    unit.m_Active = true;
    unit.m_Count = -7;
    unit.m_Speed = 2.5f;
    unit.m_Offset = tVec2(1.0f, 2.0f);
    unit.m_Position = tVec3(3.0f, 4.0f, 5.0f);
    unit.m_Tint = 0x44112233;
    unit.m_Turn = tQuat(0.0f, 0.6f, 0.0f, 0.8f);
    unit.m_Secret = 99;
    unit.m_Target = &target;
    unit.InsertLink(&linked, -1);
    unit.m_Curve.MinFrameLimit = -5.0f;
    unit.m_Curve.MaxValueRange = 50.0f;
    unit.m_Curve.UserWord = 1;
    unit.m_Curve.Keys.Add({0.0f, 1.0f});
    unit.m_Curve.Keys.Add({10.0f, 3.0f});

    auto* copy = static_cast<cCopyUnit*>(unit.Clone(0));
    ASSERT_NE(copy, nullptr);
    for (const char* name : {"Name", "Active", "Count", "Speed", "Offset", "Position", "Tint", "Turn"})
        EXPECT_EQ(Text(copy, name), Text(&unit, name)) << name;
    EXPECT_EQ(copy->m_Secret, 0);
    // The reference is tracked: the target knows both, and its death clears both.
    EXPECT_EQ(copy->m_Target.Get(), &target);
    EXPECT_EQ(target.GetReferrers().GetCount(), 2);
    EXPECT_EQ(copy->GetLinkCount(), 0); // lists of references are not copied
    EXPECT_EQ(copy->m_Curve.MinFrameLimit, -5.0f);
    EXPECT_EQ(copy->m_Curve.MaxValueRange, 50.0f);
    EXPECT_EQ(copy->m_Curve.UserWord, 0u);
    ASSERT_EQ(copy->m_Curve.Keys.GetCount(), 2);
    EXPECT_EQ(copy->m_Curve.Keys[1].Frame, 10.0f);
    EXPECT_EQ(copy->m_Curve.Keys[1].Value, 3.0f);

    // Into an existing destination: its old keys go, its user word stays.
    copy->m_Curve.UserWord = 5;
    copy->m_Curve.Keys.Add({20.0f, 4.0f});
    copy->m_Secret = 12;
    unit.CopyPropertiesTo(0, copy);
    EXPECT_EQ(copy->m_Curve.Keys.GetCount(), 2);
    EXPECT_EQ(copy->m_Curve.UserWord, 5u);
    EXPECT_EQ(copy->m_Secret, 12);

    // Another class: only the names it has with the same kind.
    cCopyLoose loose;
    loose.m_Count = 8.0f;
    unit.CopyPropertiesTo(0, &loose);
    EXPECT_EQ(Std(loose.m_Name), "Scout");
    EXPECT_EQ(loose.m_Count, 8.0f);
    unit.CopyPropertiesTo(0, nullptr);
    unit.CopyPropertiesTo(0, &unit);
    EXPECT_EQ(unit.GetLinkCount(), 1);

    copy->Destroy();
    EXPECT_EQ(target.GetReferrers().GetCount(), 1);
}

TEST(ObjectCopy, OwnedObjectsAreClonedFilledInPlaceOrShared)
{
    const int aliveBefore = cCopyPart::s_Alive;
    {
        cCopyPart shared(4);
        cCopyUnit unit;
        unit.m_Child = new cCopyPart(1);
        unit.m_Fixed = new cCopyPart(2);
        unit.m_Shared = &shared;
        for (int32_t value : {10, 11, 12})
        {
            unit.InsertPart(new cCopyPart(value), -1);
            unit.InsertSlot(new cCopyPart(value), -1);
        }
        unit.m_Parts.Insert(nullptr, 1);

        cCopyUnit destination;
        auto* fixed = new cCopyPart(0);
        destination.m_Fixed = fixed;
        destination.InsertPart(new cCopyPart(50), -1);
        for (int32_t value : {20, 21})
            destination.InsertSlot(new cCopyPart(value), -1);
        unit.CopyPropertiesTo(0, &destination);

        ASSERT_NE(destination.m_Child, nullptr);
        EXPECT_NE(destination.m_Child, unit.m_Child);
        EXPECT_EQ(destination.m_Child->GetValue(), 1);
        EXPECT_EQ(destination.m_Fixed, fixed); // copied into, never replaced
        EXPECT_EQ(fixed->GetValue(), 2);
        EXPECT_EQ(destination.m_Shared, &shared);
        // Parts: exactly the source's elements, each a clone, the null one null.
        ASSERT_EQ(destination.GetPartCount(), 4);
        EXPECT_EQ(destination.m_Parts.Items[1], nullptr);
        for (int32_t i : {0, 2, 3})
        {
            EXPECT_NE(destination.m_Parts.Items[i], unit.m_Parts.Items[i]);
            EXPECT_EQ(ValueAt(destination.m_Parts, i), ValueAt(unit.m_Parts, i));
        }
        // Slots are filled in place: the two existing ones take the first two values; nothing is added.
        ASSERT_EQ(destination.GetSlotCount(), 2);
        EXPECT_EQ(ValueAt(destination.m_Slots, 0), 10);
        EXPECT_EQ(ValueAt(destination.m_Slots, 1), 11);

        // A null sub-object on either side of a filled-in-place property leaves both alone.
        cCopyUnit empty;
        empty.CopyPropertiesTo(0, &destination);
        EXPECT_EQ(destination.m_Fixed, fixed);
        EXPECT_EQ(fixed->GetValue(), 2);
        EXPECT_EQ(destination.m_Child, nullptr);
        EXPECT_EQ(destination.m_Shared, nullptr);
        destination.CopyPropertiesTo(0, &empty);
        EXPECT_EQ(empty.m_Fixed, nullptr);
    }
    EXPECT_EQ(cCopyPart::s_Alive, aliveBefore);
}

TEST(ObjectCopy, ObjectOwningItselfIsCopiedAndSummedOnce)
{
    auto* first = new cCopyNode;
    auto* second = new cCopyNode;
    first->m_Value = 1;
    second->m_Value = 2;
    first->m_Next = second;
    second->m_Next = first;
    cReports reports;

    auto* copy = static_cast<cCopyNode*>(first->Clone(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_Next, nullptr);
    EXPECT_EQ(copy->m_Next->m_Value, 2);
    EXPECT_EQ(copy->m_Next->m_Next, nullptr); // the way back is left out
    ASSERT_EQ(reports.Records.size(), 1u);
    EXPECT_EQ(reports.Records[0], "cCopyNode::Clone: the object owns itself through its properties; the inner copy is left out\n");

    // The check sum ends too: the way back to an object already being summed adds nothing of it.
    // "Value" weighs 6 (name length + 1); an owned object adds its sum XOR rotr(class id).
    const auto rotr = [](uint32_t h) { return (h >> 1) | (h << 31); };
    const uint32_t classTerm = rotr(cCopyNode::GetClassDescriptor()->GetClassId());
    const uint32_t secondInside = rotr(2 * 6) ^ (0 ^ classTerm);
    EXPECT_EQ(first->GetChecksum(), rotr(1 * 6) ^ (secondInside ^ classTerm));

    second->m_Next = nullptr;
    first->Destroy();
    copy->Destroy();
}

TEST(ObjectCopy, RefusedClonesAreDestroyedAndAListThatCannotBeEmptiedKeepsItsElements)
{
    const int aliveBefore = cCopyPart::s_Alive;
    {
        cReports reports; // the refusals are reported by the properties
        cCopyLoose loose;
        loose.m_Child = new cInt(3);
        loose.InsertPart(new cInt(1), -1);
        loose.InsertPart(new cCopyPart(7), -1);
        cCopyUnit unit;
        loose.CopyPropertiesTo(0, &unit);
        EXPECT_EQ(unit.m_Child, nullptr);
        ASSERT_EQ(unit.GetPartCount(), 1);
        EXPECT_EQ(ValueAt(unit.m_Parts, 0), 7);
        EXPECT_FALSE(reports.Records.empty());

        loose.InsertStuck(new cCopyPart(1), -1);
        cCopyLoose other;
        other.InsertStuck(new cCopyPart(2), -1);
        loose.CopyPropertiesTo(0, &other);
        ASSERT_EQ(other.GetStuckCount(), 1);
        EXPECT_EQ(ValueAt(other.m_Stuck, 0), 2);
    }
    EXPECT_EQ(cCopyPart::s_Alive, aliveBefore);
}
} // namespace
