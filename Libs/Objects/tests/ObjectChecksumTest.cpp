#include <gtest/gtest.h>

#include "CopyTestSupport.h"
#include "Libs/Objects/ObjectChecksum.h"

using CopyTest::cCopyPart;
using CopyTest::cCopyUnit;

namespace
{
constexpr uint32_t Rotr(uint32_t h)
{
    return (h >> 1) | (h << 31);
}

// Its only property is left out of the sum.
class cSumHidden : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSumHidden)
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t v) { m_Value = v; }
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cSumHidden::GetValue, &cSumHidden::SetValue>("Value"))
            ->SetAttribute(kAttributeUnchecked, new cAttribute);
    }
    int32_t m_Value = 0;
};

uint32_t Contribution(cCopyUnit& unit, const char* property)
{
    return GetPropertyChecksum(*unit.GetDescriptor()->FindProperty(property), &unit);
}

cIdentifiedObject* Named(const char* stringId)
{
    auto* object = new cIdentifiedObject;
    object->SetStringID(stringId);
    return object;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cSumHidden, cObject, Creatable, &cSumHidden::DescribeClass)

namespace
{
TEST(ObjectChecksum, EachValueKindContributesItsDefinedWord)
{
    struct Case
    {
        const char* property;
        void (*set)(cCopyUnit&);
        uint32_t expected;
    };
    const Case kCases[] = {
        {"Name", [](cCopyUnit&) {}, 0},
        {"Name", [](cCopyUnit& u) { u.m_Name = "A"; }, 0x41},
        {"Name", [](cCopyUnit& u) { u.m_Name = "AB"; }, 0x80004220},
        {"Name", [](cCopyUnit& u) { u.m_Name = "\xE9"; }, 0xFFFFFFE9}, // bytes above 127 widen signed
        {"Name", [](cCopyUnit& u) { u.m_Name = "ABCDE"; }, 0x3210C801}, // the shift restarts every fourth byte
        {"Active", [](cCopyUnit& u) { u.m_Active = true; }, 7},                  // weighed by "Active" + 1
        {"Count", [](cCopyUnit& u) { u.m_Count = 7; }, 42},                      // weighed by "Count" + 1
        {"Count", [](cCopyUnit& u) { u.m_Count = -2; }, 0xFFFFFFF4},
        {"Speed", [](cCopyUnit& u) { u.m_Speed = 1.0f; }, 0x3F800000},
        {"Speed", [](cCopyUnit& u) { u.m_Speed = -0.0f; }, 0x80000000},
        {"Offset", [](cCopyUnit& u) { u.m_Offset = tVec2(1.0f, 2.0f); }, 0x5FC00000},
        {"Position", [](cCopyUnit& u) { u.m_Position = tVec3(1.0f, 2.0f, 4.0f); }, 0x6F600000},
        {"Tint", [](cCopyUnit& u) { u.m_Tint = 0x44112233; }, 0x44332211},
        {"Turn", [](cCopyUnit&) {}, 0x3F800000}, // the identity: only w is 1
        {"Curve", [](cCopyUnit& u) { u.m_Curve.Keys.Add({1.0f, 2.0f}); }, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.property);
        cCopyUnit unit;
        c.set(unit);
        EXPECT_EQ(Contribution(unit, c.property), c.expected);
    }
}

TEST(ObjectChecksum, SumFoldsThePropertiesInOrderLeavingOutTransientAndUnchecked)
{
    EXPECT_EQ(cObject().GetChecksum(), 0u);
    cSumHidden hidden;
    hidden.m_Value = 5;
    EXPECT_EQ(hidden.GetChecksum(), 0u);
    EXPECT_EQ(ComputeChecksum(nullptr, true), 0u);

    cCopyUnit unit;
    unit.m_Name = "AB";
    unit.m_Count = 3;
    unit.m_Speed = 1.0f;
    unit.m_Stamp = 9;
    uint32_t expected = 0;
    for (const char* name : {"Name", "Active", "Count", "Speed", "Offset", "Position", "Tint", "Turn", "Secret", "Child",
                             "Fixed", "Shared", "Parts", "Slots", "Target", "Links", "Curve"})
        expected = Rotr(expected) ^ Contribution(unit, name); // all but "Stamp" and "Ignored"
    EXPECT_EQ(unit.GetChecksum(), expected);

    const uint32_t withTransient = ComputeChecksum(&unit, false);
    EXPECT_NE(withTransient, expected);
    unit.m_Ignored = 77;
    unit.m_Stamp = 10;
    unit.m_Curve.Keys.Add({0.0f, 1.0f});
    EXPECT_EQ(unit.GetChecksum(), expected);

    cObject* copy = unit.Clone(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChecksum(), expected);
    copy->Destroy();
}

TEST(ObjectChecksum, OwnedObjectsGoDeepAndReferencesCountByStringId)
{
    // A part with an empty StringID sums to its value weighed by "Value" + 1.
    const uint32_t partClass = cCopyPart::GetClassDescriptor()->GetClassId();
    cCopyUnit unit;
    EXPECT_EQ(Contribution(unit, "Child"), 0u);
    unit.m_Child = new cCopyPart(5);
    EXPECT_EQ(unit.m_Child->GetChecksum(), 5u * 6u);
    EXPECT_EQ(Contribution(unit, "Child"), 30u ^ Rotr(partClass));

    unit.InsertPart(new cCopyPart(1), -1);
    unit.InsertPart(nullptr, -1);
    unit.InsertPart(new cCopyPart(2), -1);
    uint32_t h = 0;
    uint32_t t = (partClass * 1) ^ Rotr(h);
    h = 6u ^ Rotr(t);
    t = (partClass * 3) ^ Rotr(h); // the null element keeps its index
    h = 12u ^ Rotr(t);
    EXPECT_EQ(Contribution(unit, "Parts"), h);

    cReferencedObject plain;
    cIdentifiedObject* first = Named("A");
    cIdentifiedObject* second = Named("AB");
    unit.m_Target = &plain;
    EXPECT_EQ(Contribution(unit, "Target"), 0u);
    unit.m_Target = second;
    EXPECT_EQ(Contribution(unit, "Target"), 0x80004220u);
    unit.InsertLink(first, -1);
    unit.InsertLink(&plain, -1);
    unit.InsertLink(second, -1);
    EXPECT_EQ(Contribution(unit, "Links"), Rotr(0x41) ^ 0x80004220u);
    second->Destroy(); // a dead target counts as none
    EXPECT_EQ(Contribution(unit, "Target"), 0u);
    EXPECT_EQ(Contribution(unit, "Links"), 0x41u);
    first->Destroy();
}
} // namespace
