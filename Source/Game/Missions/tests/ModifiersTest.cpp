/*
 * Checks how modifiers turn a base value into a modified one. A modifier draws a value from the
 * range of the current difficulty, and a cModifiedProperty combines the draws of its attached
 * modifiers with a base that it reads from an owner through reflection. Here a further cModifier
 * plays the owner, with a base of 100. The fixture owns the modifiers and the property only refers
 * to them, so they are detached before they are destroyed. The last tests turn to the manager's
 * filing by id and to the choice lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"

namespace
{
// Short form of a modifier for the tables. The range goes into the Normal difficulty; equal ends
// make the drawn value certain.
struct sModifier
{
    int32_t type;
    float min;
    float max;
    int32_t priority = 0;
    bool active = true;
};

class ModifiersTest : public MissionsTest::cMissionsTest
{
protected:
    void SetUp() override
    {
        cMissionsTest::SetUp();
        // The owner's base value: any float property serves; the modifier's own "Value4EasyMin" here.
        m_Owner.SetValue4EasyMin(100.0f);
        // Both are needed for a base: the owner is the object to read, the base source the
        // property to read from it.
        m_Property.SetOwner(&m_Owner);
        m_Property.SetBaseSource(cModifier::GetClassDescriptor()->FindProperty(cString("Value4EasyMin")));
    }
    void TearDown() override
    {
        Clear();
        cMissionsTest::TearDown();
    }
    // The property is not filed in the manager here, so it lets go of them itself.
    void Clear()
    {
        // Detaches everything before the pointers are freed below. This also runs for modifiers
        // that a test made but never attached, so RemoveModifier has to accept those.
        for (const auto& modifier : m_Modifiers)
            m_Property.RemoveModifier(modifier.get());
        m_Modifiers.clear();
    }
    // The returned pointer holds until Clear: a growing vector moves the owning pointers, not the
    // modifiers themselves.
    cModifier* Make(const sModifier& m)
    {
        auto modifier = std::make_unique<cModifier>();
        modifier->SetType(m.type);
        modifier->SetPriority(m.priority);
        modifier->SetValue4NormalMin(m.min);
        modifier->SetValue4NormalMax(m.max);
        modifier->SetActive(m.active);
        m_Modifiers.push_back(std::move(modifier));
        return m_Modifiers.back().get();
    }
    // Adds to whatever is attached already, so a test that wants only its own modifiers calls
    // Clear first.
    float ValueOf(const std::vector<sModifier>& modifiers)
    {
        for (const sModifier& m : modifiers)
            m_Property.AddModifier(Make(m));
        return m_Property.GetValue();
    }
    // The next draw of the decisions stream, which tells whether anything drew before it.
    static int32_t NextDraw() { return GetRandomInt(1, 0, 1000000); }

    cModifier m_Owner;
    cModifiedProperty m_Property;
    // Destroyed before the property, which they leave.
    std::vector<std::unique_ptr<cModifier>> m_Modifiers;
};
} // namespace

TEST_F(ModifiersTest, ARangeOfOneValueGivesItWithoutADrawAndOtherRangesDrawThousandths)
{
    cModifier& modifier = *Make({kModifierAddend, 0.25f, 0.25f});
    // Seeds the stream, draws the one-value range and notes the next number; then the same seed
    // without that draw must give the same number. Had DrawValue taken one from the stream, the
    // two would be a step apart.
    GetRandomSource()->Seed(1, 77);
    EXPECT_EQ(modifier.DrawValue(kDifficultyNormal), 0.25f);
    const int32_t undisturbed = NextDraw();
    GetRandomSource()->Seed(1, 77);
    EXPECT_EQ(NextDraw(), undisturbed);

    // 500.0 and 500.4 are both 500 once truncated.
    modifier.SetValue4NormalMin(0.5f);
    modifier.SetValue4NormalMax(0.5004f);
    EXPECT_FLOAT_EQ(modifier.DrawValue(kDifficultyNormal), 0.5f);
    // Any level but Easy and Hard is Normal.
    EXPECT_FLOAT_EQ(modifier.DrawValue(5), 0.5f);
    modifier.SetValue4HardMin(1.0f);
    modifier.SetValue4HardMax(2.0f);
    for (int32_t i = 0; i < 20; ++i)
    {
        const float drawn = modifier.DrawValue(kDifficultyHard);
        EXPECT_GE(drawn, 1.0f);
        EXPECT_LE(drawn, 2.0f);
        // A draw is a whole number of thousandths. For 1.234 the product is 1234, and adding 0.5
        // before the cut keeps a float just below it from falling to 1233.
        EXPECT_FLOAT_EQ(drawn * 1000.0f, float(int32_t(drawn * 1000.0f + 0.5f)));
    }
}

// An active absolute with a priority of 0 or more replaces the base; otherwise the value is the
// base times one plus the sum of the factors, plus the addends.
TEST_F(ModifiersTest, TheModifiedValueTakesTheBestAbsoluteElseFactorsAndAddends)
{
    struct sCase
    {
        const char* what;
        std::vector<sModifier> modifiers;
        float expected;
    };
    // In the first row 100 * (1 + 0.5 + 0.2) + 10 gives 180; applying the factors one after the
    // other would give 190. The refused absolute of priority -1 leaves 100 + 1, and the inactive
    // one leaves 100 * (1 + 1).
    const std::vector<sCase> cases = {
        {"factors add up, then the addend", {{kModifierFactor, 0.5f, 0.5f}, {kModifierFactor, 0.2f, 0.2f},
                                             {kModifierAddend, 10.0f, 10.0f}}, 180.0f},
        {"priority -1 never decides", {{kModifierAbsolute, 7.0f, 7.0f, -1}, {kModifierAddend, 1.0f, 1.0f}}, 101.0f},
        {"the first of two priorities 3", {{kModifierAbsolute, 7.0f, 7.0f, 3}, {kModifierAbsolute, 9.0f, 9.0f, 3}}, 7.0f},
        {"the higher priority", {{kModifierAbsolute, 7.0f, 7.0f, 1}, {kModifierAbsolute, 9.0f, 9.0f, 2}}, 9.0f},
        {"an inactive absolute", {{kModifierAbsolute, 7.0f, 7.0f, 3, false}, {kModifierFactor, 1.0f, 1.0f}}, 200.0f},
        {"none", {}, 100.0f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Clear();
        // Drops the result of the round before, so that GetValue works it out again even in the
        // last row, where no modifier is added.
        m_Property.SetValid(false);
        EXPECT_FLOAT_EQ(ValueOf(c.modifiers), c.expected);
    }
}

TEST_F(ModifiersTest, ABaseChangeKeepsTheDrawnFactorAndAnInvalidationTellsTheOldResult)
{
    EXPECT_FLOAT_EQ(ValueOf({{kModifierFactor, 0.5f, 0.5f}}), 150.0f);
    // No invalidation is needed here: the result follows the base by itself, from 100 * 1.5 to 10
    // * 1.5.
    m_Owner.SetValue4EasyMin(10.0f);
    EXPECT_FLOAT_EQ(m_Property.GetValue(), 15.0f);

    MissionsTest::cHeard heard(int32_t(cModifiedProperty::GetClassDescriptor()->GetClassId()), 0);
    m_Property.SetNotify(true);
    // A changed range invalidates only what the modifier is attached to.
    m_Modifiers[0]->SetValue4NormalMax(0.5f);
    EXPECT_TRUE(heard.senders.empty());
    EXPECT_TRUE(m_Property.IsValid());
    m_Property.SetValid(false);
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(heard.senders.size(), 1u);
    EXPECT_EQ(heard.senders[0], &m_Property);
}

// The manager files a modifier without owning it, so the test deletes both of its own.
TEST_F(ModifiersTest, TheManagerFilesModifiersByIdAndGivesThemUpWhenTheyDie)
{
    cModifierManager* manager = GetModifierManager();
    auto* modifier = new cModifier;
    modifier->SetStringID(cString("Tougher"));
    modifier->SetPropertyName(cString("HP"));
    EXPECT_TRUE(manager->AddModifier(modifier));
    EXPECT_EQ(manager->FindModifier(cString("Tougher")), modifier);
    auto* twin = new cModifier;
    twin->SetStringID(cString("Tougher"));
    // The id is taken, so the twin is refused and stays unfiled.
    EXPECT_FALSE(manager->AddModifier(twin));
    delete twin;
    // The destructor has to withdraw the modifier from the manager, or the lookup below would
    // return a freed pointer.
    delete modifier;
    EXPECT_EQ(manager->FindModifier(cString("Tougher")), nullptr);
}

TEST_F(ModifiersTest, SettingTheSameScopeChangesNothingAndChoiceListsNameClasses)
{
    cModifier& modifier = *Make({kModifierAddend, 1.0f, 1.0f});
    modifier.SetScope(cString("tank1"));
    modifier.SetScope(cString("tank1"));
    EXPECT_EQ(modifier.GetScope(), cString("tank1"));
    const std::string classes = modifier.GetClassChoices().GetText();
    // A choice is written as "#name;value|". Entity classes are offered here, and cModifier, not
    // being one, is absent.
    EXPECT_NE(classes.find("#cEntity;cEntity|"), std::string::npos);
    EXPECT_EQ(classes.find("#cModifier;"), std::string::npos);
    EXPECT_NE(std::string(modifier.GetComponentChoices().GetText()).find("#cComponent;cComponent|"), std::string::npos);
    // No class offers a "ModifiedProperty" property yet.
    EXPECT_TRUE(modifier.GetPropertyChoices().IsEmpty());
    // A class name that is not registered must give an empty list rather than fail.
    modifier.SetClassName(cString("NoSuchClass"));
    EXPECT_TRUE(modifier.GetPropertyChoices().IsEmpty());
}
