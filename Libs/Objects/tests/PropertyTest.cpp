/*
 * Checks the reflected property layer through small classes declared here. The reflected classes
 * fill their descriptors from a DescribeClass function or leave them bare; the tests find a
 * cProperty by name, read or write an object through it, by typed call or by text, and compare the
 * outcome with the object's own members. Parts and marks count their living instances, which makes
 * ownership visible from outside. Descriptors are shared between the tests, so a change made to
 * one outlasts the test that made it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InfTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Sender.h"

using InfTest::cReports;
using InfTest::Std;

namespace
{
// The fixed int32_t base makes every int32_t a valid value, so a test may store 2 although no
// enumerator has it.
enum eTestState : int32_t
{
    kStateIdle = 0,
    kStateMoving = 1,
};

// An owned part; counts the parts alive so that removals can be seen to destroy.
class cTestPart : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestPart)
    cTestPart() { ++s_Alive; }
    // A generated copy constructor would not raise the count while the destructor still lowers it.
    cTestPart(const cTestPart&) = delete;
    ~cTestPart() override { --s_Alive; }
    static inline int s_Alive = 0;
};

// One property of each kind that can hold a value, the setters virtual as the declaration rule asks.
class cTestUnit : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestUnit)
    cTestUnit() = default;
    cTestUnit(const cTestUnit&) = delete;
    // The unit owns its child and its listed parts, but not what m_Target and m_Targets refer to.
    // An object may therefore sit in just one owning place when the unit dies.
    ~cTestUnit() override
    {
        delete m_Child;
        for (cTestPart* part : m_Parts)
            delete part;
    }

    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& name) { m_Name = name; }
    bool GetActive() const { return m_Active; }
    virtual void SetActive(bool active) { m_Active = active; }
    eTestState GetState() const { return m_State; }
    virtual void SetState(eTestState state) { m_State = state; }
    float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }
    tVec2 GetOffset() const { return m_Offset; }
    virtual void SetOffset(const tVec2& offset) { m_Offset = offset; }
    tVec3 GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3& position) { m_Position = position; }
    uint32_t GetTint() const { return m_Tint; }
    virtual void SetTint(const uint32_t& tint) { m_Tint = tint; }
    tQuat GetTurn() const { return m_Turn; }
    virtual void SetTurn(const tQuat& turn) { m_Turn = turn; }

    cTestPart* GetChild() const { return m_Child; }
    virtual void SetChild(cTestPart* child) { m_Child = child; }

    int32_t GetPartCount() const { return m_Parts.GetCount(); }
    cTestPart* GetPart(int32_t i) const { return m_Parts[i]; }
    // Appends the part, then moves it down by neighbour swaps until it reaches index, which keeps
    // the order of the rest. With [a, b] and index 0, c goes [a, b, c], [a, c, b], [c, a, b]. A
    // negative index skips the loop and leaves the part last.
    virtual void InsertPart(cTestPart* part, int32_t index)
    {
        m_Parts.Add(part);
        for (int32_t i = m_Parts.GetCount() - 1; index >= 0 && i > index; --i)
            std::swap(m_Parts[i], m_Parts[i - 1]);
    }
    // Destroys the part first, because its pointer is lost once the slot is removed. The index is
    // not checked here; calls that come through the property have it checked against the count.
    virtual void RemovePart(int32_t index)
    {
        delete m_Parts[index];
        m_Parts.RemoveAt(index);
    }
    void SwapParts(int32_t i, int32_t j) { std::swap(m_Parts[i], m_Parts[j]); }

    tObjectRef<cIdentifiedObject>* GetTarget() { return &m_Target; }
    virtual void SetTarget(const tObjectRef<cIdentifiedObject>& target) { m_Target = target; }

    int32_t GetTargetCount() const { return m_Targets.GetCount(); }
    tObjectRef<cTestPart>& GetTargetAt(int32_t i) { return m_Targets[i]; }
    virtual void InsertTarget(cTestPart* target, int32_t index) { m_Targets.Insert(tObjectRef<cTestPart>(target), index); }
    virtual void RemoveTarget(int32_t index) { m_Targets.RemoveAt(index); }
    void SwapTargets(int32_t i, int32_t j) { m_Targets.Swap(i, j); }

    // Null gives the tests a keyed property with nothing behind it, whose key count must be 0.
    cKeyedFloat* GetHeat() { return nullptr; }

    // The order of these calls is the order in which the names are later listed, after the
    // inherited ones.
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cTestUnit;
        d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
        d.AddProperty(cProperty::InitBool<&T::GetActive, &T::SetActive>("Active"));
        // The accessors deal in eTestState, yet the property reads and writes it as an int; the
        // attribute is what supplies the labels.
        d.AddProperty(cProperty::InitInt<&T::GetState, &T::SetState>("State"))
            ->SetAttribute(kAttributeEnumeration, new cStateEnum);
        d.AddProperty(cProperty::InitFloat<&T::GetSpeed, &T::SetSpeed>("Speed"));
        d.AddProperty(cProperty::InitVec2<&T::GetOffset, &T::SetOffset>("Offset"));
        d.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
        d.AddProperty(cProperty::InitColor<&T::GetTint, &T::SetTint>("Tint"));
        d.AddProperty(cProperty::InitQuat<&T::GetTurn, &T::SetTurn>("Turn"));
        d.AddProperty(cProperty::InitObjectPtr<&T::GetChild, &T::SetChild>("Child"));
        d.AddProperty(cProperty::InitObjectPtrList<&T::GetPartCount, &T::GetPart, &T::InsertPart, &T::RemovePart,
                                                   &T::SwapParts>("Parts"));
        d.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
        d.AddProperty(cProperty::InitObjectRefList<&T::GetTargetCount, &T::GetTargetAt, &T::InsertTarget,
                                                   &T::RemoveTarget, &T::SwapTargets>("Targets"));
        d.AddProperty(cProperty::InitKeyedFloat<&T::GetHeat>("Heat"));
    }

    class cStateEnum : public cEnumAttribute
    {
    public:
        // Builds the text anew at each call and ignores the object. The result is "#0;0 -
        // Idle|#1;1 - Moving|", which label lookups search by value.
        cString GetEnumText(cObject*) override
        {
            cString text;
            AppendEnumItem(text, kStateIdle, "Idle");
            AppendEnumItem(text, kStateMoving, "Moving");
            return text;
        }
    };

    cString m_Name;
    bool m_Active = false;
    eTestState m_State = kStateIdle;
    float m_Speed = 0.0f;
    tVec2 m_Offset;
    tVec3 m_Position;
    uint32_t m_Tint = 0;
    tQuat m_Turn;
    cTestPart* m_Child = nullptr;
    tPtrArray<cTestPart*> m_Parts;
    tObjectRef<cIdentifiedObject> m_Target;
    tObjectRefArray<cTestPart> m_Targets;
};

// Overrides a setter, and the base's Speed property to give it limits, and adds one of its own.
class cTestFastUnit : public cTestUnit
{
public:
    QV_DECLARE_DESCRIPTOR(cTestFastUnit)
    void SetSpeed(float speed) override { cTestUnit::SetSpeed(speed * 2.0f); }
    int32_t GetBoost() const { return m_Boost; }
    virtual void SetBoost(int32_t boost) { m_Boost = boost; }

    // Speed comes from the base, so it is overridden rather than added: this class gets its own
    // copy to carry the limits, and the name stays at its inherited place ahead of Boost.
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cTestFastUnit::GetBoost, &cTestFastUnit::SetBoost>("Boost"));
        d.OverrideProperty("Speed")->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 10.0f));
    }
    int32_t m_Boost = 0;
};

// Counts the attributes of its kind alive.
class cCountedMark : public cAttribute
{
public:
    cCountedMark() { ++s_Alive; }
    ~cCountedMark() override { --s_Alive; }
    static inline int s_Alive = 0;
};

// A class that gains a property after its name list was built.
class cTestLate : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestLate)
    int32_t Get() const { return 0; }
    virtual void Set(int32_t) {}
};
} // namespace

// The second argument is the base class, and the optional last one fills in the class's own
// properties. cTestLate passes none, so its name list starts out empty.
QV_DEFINE_DESCRIPTOR(cTestPart, cReferencedObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTestUnit, cIdentifiedObject, Creatable, &cTestUnit::DescribeClass)
QV_DEFINE_DESCRIPTOR(cTestFastUnit, cTestUnit, Creatable, &cTestFastUnit::DescribeClass)
QV_DEFINE_DESCRIPTOR(cTestLate, cObject, Creatable)

namespace
{
// Searches from the object's own class, so a cTestFastUnit yields the overriding Speed and not the
// base's. The name must exist, as the result is dereferenced. ASSERT cannot be used in a function
// that returns a value.
const cProperty& Prop(cObject& object, const char* name)
{
    const cProperty* property = object.GetDescriptor()->FindProperty(name);
    EXPECT_NE(property, nullptr) << name;
    return *property;
}

std::vector<std::string> Names(const tArray<cString>& names)
{
    std::vector<std::string> result;
    for (const cString& name : names)
        result.push_back(Std(name));
    return result;
}

TEST(Property, KindNamesFollowTheTable)
{
    // Covers the numbers 0 to 20 and one below the range; those without a name give "Unknown".
    const std::vector<std::pair<int32_t, const char*>> kCases = {
        {0, "Unknown"},     {1, "String"},      {2, "bool"},        {3, "int"},         {4, "float"},
        {5, "vec2"},        {6, "vec3"},        {7, "Color"},       {8, "cObjectPtr"},  {9, "Multi cObjectPtr"},
        {10, "quat"},       {11, "cObjectRef"}, {12, "Unknown"},    {13, "KeyedARGB"},  {14, "Unknown"},
        {15, "KeyedBool"},  {16, "KeyedFloat"}, {17, "KeyedInt"},   {18, "KeyedVec2"},  {19, "KeyedVec3"},
        {20, "Unknown"},    {-1, "Unknown"},
    };
    for (const auto& [kind, name] : kCases)
        EXPECT_EQ(Std(GetPropertyKindName(kind)), name) << kind;

    cTestUnit unit;
    EXPECT_EQ(Std(Prop(unit, "Heat").GetKindName()), "KeyedFloat");
    EXPECT_EQ(Std(Prop(unit, "Targets").GetKindName()), "Unknown");
    EXPECT_EQ(Prop(unit, "Targets").GetKind(), kPropertyObjectRefList);
    EXPECT_EQ(Prop(unit, "Heat").GetKeyCount(&unit), 0);
}

// Each row writes text and reads it back as text. Unreadable text is no failure: SetFromText still
// returns true and "junk" becomes 0. A number is read as far as it goes, so " -1e2x" gives -100.
// Missing components are filled in: the third of the position shows 0, the alpha of the colour
// 255.
TEST(Property, TextFormsOfEveryValueKind)
{
    struct Case
    {
        const char* property;
        const char* text;
        const char* shown;
    };
    const Case kCases[] = {
        {"Name", "Hello, world", "Hello, world"},
        {"Active", "TrUe", "true"},
        {"Active", "1", "true"},
        {"Active", "0", "false"},
        {"Active", "yes", "false"},
        {"Active", "2", "false"},
        {"Active", "11", "false"},
        {"Speed", "2.5", "2.5000"},
        {"Speed", " -1e2x", "-100.0000"},
        {"Speed", "junk", "0.0000"},
        {"Offset", "1,2", "1,2"},
        {"Position", "1,0.5", "1,0.5,0"},
        {"Tint", "10,20,30", "10,20,30,255"},
        {"Tint", "1,2,3,4", "1,2,3,4"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.property) + " = " + c.text);
        cTestUnit unit;
        // Active starts out true, so the rows that expect "false" prove that the setter ran.
        unit.m_Active = true;
        const cProperty& property = Prop(unit, c.property);
        EXPECT_TRUE(property.SetFromText(&unit, c.text));
        EXPECT_EQ(Std(property.GetValueAsText(&unit)), c.shown);
    }

    // The typed operations see the same values; the colour text is red, green, blue, alpha.
    cTestUnit unit;
    Prop(unit, "Tint").SetFromText(&unit, "10,20,30");
    // Alpha is on top: 0xFF is the alpha filled in, 0x0A is red 10, 0x14 green 20 and 0x1E blue
    // 30.
    EXPECT_EQ(Prop(unit, "Tint").GetColor(&unit), 0xFF0A141Eu);
    Prop(unit, "Position").SetVec3(&unit, tVec3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(unit.m_Position, tVec3(1.0f, 0.5f, 0.0f));
    // A quaternion is shown as text but never set from one: the editor's text field leaves it alone.
    const tQuat turn = unit.m_Turn;
    EXPECT_FALSE(Prop(unit, "Turn").SetFromText(&unit, "0,0,1,90"));
    EXPECT_EQ(unit.m_Turn.x, turn.x);
    EXPECT_EQ(unit.m_Turn.y, turn.y);
    EXPECT_EQ(unit.m_Turn.z, turn.z);
    EXPECT_EQ(unit.m_Turn.w, turn.w);
    EXPECT_TRUE(Prop(unit, "Name").SetString(&unit, "Rex"));
    EXPECT_EQ(Std(Prop(unit, "Name").GetString(&unit)), "Rex");
    // Kinds without a text form are left alone.
    EXPECT_FALSE(Prop(unit, "Child").SetFromText(&unit, "x"));
    EXPECT_EQ(Std(Prop(unit, "Parts").GetValueAsText(&unit)), "");
}

// The label is looked up by value, so 1 gives "1 - Moving". An enumeration without an item for the
// value gives empty text, while a missing property, one that is no enumerated int, or a null
// object gives "<unknown>".
TEST(Property, EnumeratedIntsShowTheirLabel)
{
    cTestUnit unit;
    const cProperty& state = Prop(unit, "State");
    ASSERT_TRUE(state.SetInt(&unit, 1));
    EXPECT_EQ(unit.m_State, kStateMoving);
    EXPECT_EQ(Std(state.GetValueAsText(&unit)), "1 - Moving");
    EXPECT_EQ(Std(GetEnumValueText(&unit, "State")), "1 - Moving");
    state.SetInt(&unit, 2);
    EXPECT_EQ(Std(state.GetValueAsText(&unit)), "");
    EXPECT_EQ(Std(GetEnumValueText(&unit, "State")), "");

    for (const char* name : {"Missing", "Speed", "StringID"})
        EXPECT_EQ(Std(GetEnumValueText(&unit, name)), "<unknown>") << name;
    EXPECT_EQ(Std(GetEnumValueText(nullptr, "State")), "<unknown>");
    cTestFastUnit fast;
    EXPECT_EQ(Std(GetEnumValueText(&fast, "Boost")), "<unknown>"); // an int without enumeration

    cString text;
    AppendEnumItem(text, -3, "Back");
    // An item is "#", the value, ";", the label and "|", and the label repeats the value before
    // the name.
    EXPECT_EQ(Std(text), "#-3;-3 - Back|");
    EXPECT_EQ(Std(FindEnumLabel(text, -3)), "-3 - Back");
}

// The base's property is bound to cTestUnit::SetSpeed, but the call is virtual and lands in
// cTestFastUnit, whose doubling tells the two setters apart: 3 is stored as 6.
TEST(Property, BasePropertyReachesTheOverridingSetter)
{
    cTestFastUnit fast;
    const cProperty* speed = cTestUnit::GetClassDescriptor()->FindProperty("Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->SetFloat(&fast, 3.0f));
    EXPECT_EQ(fast.m_Speed, 6.0f);
    // The override copy on the derived class calls the same setter.
    EXPECT_TRUE(Prop(fast, "Speed").SetFromText(&fast, "1"));
    EXPECT_EQ(fast.m_Speed, 2.0f);
}

TEST(Property, InheritedNamesComeFirstAndKeepTheirPlaceWhenOverridden)
{
    const std::vector<std::string> unitNames = {"StringID", "Name",   "Active", "State", "Speed",  "Offset",  "Position",
                                                "Tint",     "Turn",   "Child",  "Parts", "Target", "Targets", "Heat"};
    std::vector<std::string> fastNames = unitNames;
    fastNames.push_back("Boost");
    cClassDescriptor* unit = cTestUnit::GetClassDescriptor();
    cClassDescriptor* fast = cTestFastUnit::GetClassDescriptor();
    EXPECT_EQ(Names(unit->GetAllPropertyNames()), unitNames);
    EXPECT_EQ(Names(fast->GetAllPropertyNames()), fastNames);

    // The class's own copy shadows the base's, which keeps its attributes as they were.
    cProperty* own = fast->FindProperty("Speed");
    cProperty* base = unit->FindProperty("Speed");
    ASSERT_NE(own, base);
    EXPECT_NE(own->GetAttribute(kAttributeLimits), nullptr);
    EXPECT_EQ(base->GetAttribute(kAttributeLimits), nullptr);
    EXPECT_EQ(Std(own->GetName()), "Speed");
    EXPECT_EQ(own->GetKind(), kPropertyFloat);

    // A property added after the list was built shows up in the next list.
    cClassDescriptor* late = cTestLate::GetClassDescriptor();
    // This call makes the list while the class has no property, so the one after AddProperty must
    // not hand back the old list. Nothing takes the property off again, so cTestLate serves this
    // test alone.
    EXPECT_TRUE(late->GetAllPropertyNames().IsEmpty());
    late->AddProperty(cProperty::InitInt<&cTestLate::Get, &cTestLate::Set>("Late"));
    EXPECT_EQ(Names(late->GetAllPropertyNames()), std::vector<std::string>{"Late"});
}

// Each refused call must return false, 0 or null, leave the object as it was and add one report.
// Thirteen calls below are refused, so adding or removing one changes the expected count and may
// shift the records looked up by index.
TEST(Property, WrongKindWrongObjectAndBadIndexReportAndChangeNothing)
{
    cTestUnit unit;
    unit.m_Speed = 4.0f;
    cSender sender;
    // Lives on the stack, so the insert into Parts has to be refused: a unit that took this part
    // would delete an object not made with new.
    cTestPart part;
    cReports reports;
    const cProperty& speed = Prop(unit, "Speed");

    EXPECT_EQ(speed.GetInt(&unit), 0);
    EXPECT_FALSE(speed.SetInt(&unit, 7));
    EXPECT_FALSE(speed.SetString(&unit, "7"));
    EXPECT_EQ(speed.GetObjectRef(&unit), nullptr);
    EXPECT_FALSE(speed.SetFloat(&sender, 1.0f)); // not a cTestUnit
    EXPECT_EQ(speed.GetFloat(nullptr), 0.0f);
    EXPECT_EQ(unit.m_Speed, 4.0f);

    // Objects and targets of a class the accessor does not take are refused, not cast.
    EXPECT_FALSE(Prop(unit, "Child").SetObjectPtr(&unit, &sender));
    EXPECT_EQ(unit.m_Child, nullptr);
    EXPECT_FALSE(Prop(unit, "Target").SetObjectRef(&unit, tObjectRef<>(&part)));
    EXPECT_EQ(unit.m_Target.Get(), nullptr);

    // Indexes are checked against the count.
    EXPECT_EQ(Prop(unit, "Parts").GetAt(&unit, 0), nullptr);
    EXPECT_FALSE(Prop(unit, "Parts").RemoveAt(&unit, 0));
    EXPECT_FALSE(Prop(unit, "Targets").Swap(&unit, 0, 1));
    EXPECT_FALSE(Prop(unit, "Parts").Insert(&unit, &part, 2));
    EXPECT_EQ(Prop(unit, "Heat").GetKeyedBool(&unit), nullptr);
    EXPECT_EQ(reports.Records.size(), 13u);
    ASSERT_FALSE(reports.Records.empty());
    EXPECT_EQ(reports.Records[0], "Property \"Speed\" (float): GetInt: not an operation of this property's kind\n");
    EXPECT_EQ(reports.Records[4], "Property \"Speed\" (float): SetFloat: the object is a cSender\n");
}

// Counts are relative to the number alive at the start. The inner scope ends the unit before the
// last check, which then shows that it destroyed the parts it still owned.
TEST(Property, OwnedObjectsAndListsGoThroughTheirAccessors)
{
    const int alive = cTestPart::s_Alive;
    {
        cTestUnit unit;
        const cProperty& child = Prop(unit, "Child");
        const cProperty& parts = Prop(unit, "Parts");
        EXPECT_EQ(Std(child.GetValueAsText(&unit)), "NULL");
        auto* first = new cTestPart;
        ASSERT_TRUE(child.SetObjectPtr(&unit, first));
        EXPECT_EQ(child.GetObjectPtr(&unit), first);
        EXPECT_EQ(Std(child.GetValueAsText(&unit)), Std(first->Describe()));

        auto* a = new cTestPart;
        auto* b = new cTestPart;
        auto* c = new cTestPart;
        EXPECT_TRUE(parts.Insert(&unit, a, -1));
        EXPECT_TRUE(parts.Insert(&unit, b, -1));
        // The list goes from [a, b] to [c, a, b]. Swapping 0 and 2 gives [b, a, c], and removing
        // index 1 leaves [b, c]. With first as the child, three parts are then alive.
        EXPECT_TRUE(parts.Insert(&unit, c, 0));
        ASSERT_EQ(parts.GetCount(&unit), 3);
        EXPECT_EQ(parts.GetAt(&unit, 0), c);
        EXPECT_TRUE(parts.Swap(&unit, 0, 2));
        EXPECT_EQ(parts.GetAt(&unit, 0), b);
        EXPECT_EQ(parts.GetAt(&unit, 2), c);
        EXPECT_TRUE(parts.RemoveAt(&unit, 1)); // destroys a
        EXPECT_EQ(cTestPart::s_Alive, alive + 3);
        EXPECT_EQ(parts.GetAt(&unit, 1), c);

        // An object owned twice is counted once.
        cObjectSet visited;
        // Now first is both the child and the last part, yet the total counts three parts: first,
        // b and c. The second walk gives 0 because the set already holds every object reached.
        unit.m_Parts.Add(first);
        const uint32_t part = cTestPart::GetClassDescriptor()->GetObjectSize();
        EXPECT_EQ(unit.GetTotalSize(visited), sizeof(cTestUnit) + 3 * part);
        EXPECT_EQ(unit.GetTotalSize(visited), 0u);
        // Takes the slot out of the array without deleting first, which RemovePart would do. Left
        // in, first would be deleted twice by the unit's destructor.
        unit.m_Parts.RemoveAt(2);
    }
    EXPECT_EQ(cTestPart::s_Alive, alive);
}

// References own nothing: the targets die in inner scopes while unit lives on, and the references
// must turn null by themselves.
TEST(Property, ReferencesShowTheirTargetAndFollowItsDeath)
{
    cTestUnit unit;
    const cProperty& target = Prop(unit, "Target");
    EXPECT_EQ(Std(target.GetValueAsText(&unit)), "NULL");
    {
        cTestUnit alpha;
        alpha.SetStringID("Alpha");
        ASSERT_TRUE(target.SetObjectRef(&unit, tObjectRef<>(&alpha)));
        EXPECT_EQ(target.GetObjectRef(&unit), &unit.m_Target);
        EXPECT_EQ(Std(target.GetValueAsText(&unit)), "cTestUnit : Alpha");
    }
    EXPECT_EQ(Std(target.GetValueAsText(&unit)), "NULL");

    const cProperty& targets = Prop(unit, "Targets");
    {
        cTestPart x;
        cTestPart y;
        EXPECT_TRUE(targets.InsertRef(&unit, tObjectRef<>(&x), -1));
        EXPECT_TRUE(targets.InsertRef(&unit, tObjectRef<>(&y), 0));
        EXPECT_FALSE(targets.InsertRef(&unit, tObjectRef<>(&unit), 0)); // not a cTestPart
        ASSERT_EQ(targets.GetCount(&unit), 2);
        EXPECT_EQ(targets.GetRefAt(&unit, 0)->Get(), &y);
        EXPECT_TRUE(targets.Swap(&unit, 0, 1));
        EXPECT_EQ(targets.GetRefAt(&unit, 0)->Get(), &x);
        EXPECT_EQ(x.GetReferrers().GetCount(), 1);
        // A target records the address of the slot that refers to it, so moving references within
        // the array has to update that record too. After the swap x must name slot 0, where it now
        // sits.
        EXPECT_EQ(x.GetReferrers()[0], targets.GetRefAt(&unit, 0));
        EXPECT_TRUE(targets.RemoveAt(&unit, 0));
        EXPECT_TRUE(x.GetReferrers().IsEmpty());
    }
    EXPECT_EQ(targets.GetCount(&unit), 1);
    // The death of y empties its slot but does not remove it, so the count stays 1.
    EXPECT_EQ(targets.GetRefAt(&unit, 0)->Get(), nullptr);
}

// Properties made here are never added to a descriptor, so the test deletes them itself. Each slot
// counts as one holder: mark has Transient and Hidden on first and Transient on second, which
// makes three.
TEST(Property, AttributesAreCountedByTheirHolders)
{
    const int alive = cCountedMark::s_Alive;
    cTestUnit unit;
    cProperty* first = cProperty::Init("First", kPropertyInt);
    cProperty* second = cProperty::Init("Second", kPropertyInt);
    auto* mark = new cCountedMark;
    first->SetAttribute(kAttributeTransient, mark)->SetAttribute(kAttributeHidden, mark);
    second->SetAttribute(kAttributeTransient, mark);
    EXPECT_EQ(mark->GetRefCount(), 3);
    EXPECT_EQ(first->GetAttribute(kAttributeHidden), mark);
    EXPECT_EQ(first->GetAttribute(kAttributeReadOnly), nullptr);

    // Setting a kind again replaces the record's attribute and lets the old one go.
    auto* other = new cCountedMark;
    first->SetAttribute(kAttributeHidden, other);
    EXPECT_EQ(first->GetAttribute(kAttributeHidden), other);
    EXPECT_EQ(mark->GetRefCount(), 2);

    cProperty* copy = first->Clone();
    EXPECT_EQ(Std(copy->GetName()), "First");
    EXPECT_EQ(copy->GetKind(), kPropertyInt);
    EXPECT_EQ(copy->GetAttribute(kAttributeTransient), mark);
    // The clone shares the attributes instead of copying them, so mark gains a holder and other
    // now has two.
    EXPECT_EQ(mark->GetRefCount(), 3);
    // A property without accessors calls nothing.
    EXPECT_FALSE(copy->SetInt(&unit, 1));

    delete first;
    delete copy;
    // With first and its clone gone, other has no holder left and is destroyed; mark lives on
    // through second alone.
    EXPECT_EQ(cCountedMark::s_Alive, alive + 1);
    EXPECT_EQ(mark->GetRefCount(), 1);
    delete second;
    EXPECT_EQ(cCountedMark::s_Alive, alive);
}

// Inheriting shares the base's attribute, so one object has two holders. Setting the data on the
// derived class replaces that class's entry only, and the base's attribute drops back to one
// holder.
TEST(Property, ClassDataInheritedAndReplacedForOneClassOnly)
{
    cClassDescriptor* unit = cTestUnit::GetClassDescriptor();
    cClassDescriptor* fast = cTestFastUnit::GetClassDescriptor();
    auto* name = new cNameAttribute("Unit");
    unit->SetClassData(kClassDataDisplayName, name);
    fast->InheritClassData(unit);
    EXPECT_EQ(fast->GetClassData(kClassDataDisplayName), name);
    EXPECT_EQ(name->GetRefCount(), 2);
    fast->SetClassData(kClassDataDisplayName, new cNameAttribute("Fast unit"));
    EXPECT_EQ(Std(static_cast<cNameAttribute*>(fast->GetClassData(kClassDataDisplayName))->GetText()), "Fast unit");
    EXPECT_EQ(unit->GetClassData(kClassDataDisplayName), name);
    EXPECT_EQ(name->GetRefCount(), 1);
    // The name attribute answers cAttribute's descriptor.
    EXPECT_EQ(name->GetDescriptor(), cAttribute::GetClassDescriptor());
}
} // namespace
