#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Libs/Objects/HexWords.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/WheelController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"

using namespace ControllerTest;

namespace
{
constexpr float kTick = 0.02f;

class WheelControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // A front wheel (a dummy holding the tyre) 2 ahead of the root, a rear wheel 2 behind, both 1 high.
        m_ModelPath = DefineModel("truck", [] {
            tRefPtr<cTGroup> group = MakeGroup("TRUCK");
            AddModel(*group, "BODY");
            tRefPtr<cTNode> front = AddNode(*group, "WHEEL_FRONT_L", tVec3(0.0f, 2.0f, 0.0f));
            AddModel(*front, "TYRE", tVec3(), tVec3(-0.2f, -0.5f, -0.5f), tVec3(0.2f, 0.5f, 0.5f));
            AddModel(*group, "WHEEL_REAR", tVec3(0.0f, -2.0f, 0.0f), tVec3(-0.2f, -0.5f, -0.5f),
                     tVec3(0.2f, 0.5f, 0.5f));
            return group;
        });
        m_Entity = MakeEntity(m_ModelPath, {new cUnitControllerBase, new cWheelControllerBase});
        ASSERT_TRUE(m_Entity->GetModel());
        m_Unit = Find<cUnitController>(*m_Entity);
        m_Wheels = Find<cWheelController>(*m_Entity);
        ASSERT_TRUE(m_Unit != nullptr && m_Wheels != nullptr);
        m_Wheels->Start();
        ASSERT_EQ(m_Wheels->GetWheels().GetCount(), 2);
    }
    void TearDown() override
    {
        m_Wheels->Stop();
        ModelFixture::TearDown();
    }

    // Moves the vehicle by the step and runs one wheel tick.
    void Drive(const tVec3& step)
    {
        m_Position = m_Position + step;
        SetTranslation(*m_Entity->GetModel(), m_Position);
        m_Wheels->Update(kTick);
    }
    const tWheelRecord& Front() const { return m_Wheels->GetWheels()[0]; }
    const tWheelRecord& Rear() const { return m_Wheels->GetWheels()[1]; }

    cEntity* m_Entity = nullptr;
    cUnitController* m_Unit = nullptr;
    cWheelController* m_Wheels = nullptr;
    tVec3 m_Position;
    std::string m_ModelPath;
};
} // namespace

TEST_F(WheelControllerTest, TheFrontWheelIsRecordedOnceAndSteersWhileTheOthersOnlyRoll)
{
    EXPECT_EQ(Front().Node->GetName(), cString("WHEEL_FRONT_L"));
    EXPECT_TRUE(Front().Steers);
    EXPECT_TRUE(Front().Rotates);
    EXPECT_NEAR(Front().Distance, 2.0f, 1e-5f);
    EXPECT_NEAR(Front().Circumference, 3.14159265f, 1e-5f);
    EXPECT_EQ(Rear().Node->GetName(), cString("WHEEL_REAR"));
    EXPECT_FALSE(Rear().Steers);
    EXPECT_TRUE(Rear().Rotates);
}

TEST_F(WheelControllerTest, AFrontWheelSteersIntoTheCurveAtThreeRadiansASecond)
{
    // 36 km/h turning left at 1 rad/s: radius 10, the wheel 2 from the root aims at asin(0.1).
    m_Unit->SetSpeed(36.0f);
    m_Unit->SetRotationSpeed(1.0f);
    Drive(tVec3(0.0f, 0.2f, 0.0f));
    EXPECT_NEAR(Front().SteerAngle, 3.0f * kTick, 1e-5f);
    Drive(tVec3(0.0f, 0.2f, 0.0f));
    EXPECT_NEAR(Front().SteerAngle, 0.100167f, 1e-4f);
    EXPECT_EQ(Rear().SteerAngle, 0.0f);
    // Reversing turns the other way.
    m_Unit->SetSpeed(-36.0f);
    for (int i = 0; i < 10; ++i)
        Drive(tVec3(0.0f, -0.2f, 0.0f));
    EXPECT_NEAR(Front().SteerAngle, -0.100167f, 1e-4f);
    // A turn too tight for the wheel's place holds the angle.
    m_Unit->SetRotationSpeed(10.0f);
    Drive(tVec3(0.0f, -0.2f, 0.0f));
    EXPECT_NEAR(Front().SteerAngle, -0.100167f, 1e-4f);
}

TEST_F(WheelControllerTest, WheelsRollWithTheDistanceAlongTheFacingDirection)
{
    m_Unit->SetSpeed(36.0f);
    // A wheel 1 high that moves 1 ahead turns by 2 radians; a backwards move turns it back.
    Drive(tVec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(Front().RollAngle, 2.0f, 1e-4f);
    EXPECT_NEAR(Rear().RollAngle, 2.0f, 1e-4f);
    for (int i = 0; i < 4; ++i)
        Drive(tVec3(0.0f, 1.0f, 0.0f));
    // 10 radians, kept inside one turn.
    EXPECT_NEAR(Front().RollAngle, 10.0f - 6.2831853f, 1e-3f);
    // Sliding sideways: only the steering wheel rolls.
    const float rear = Rear().RollAngle;
    Drive(tVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Rear().RollAngle, rear);
    EXPECT_NEAR(Front().RollAngle, 12.0f - 6.2831853f, 1e-3f);
    // The wheel's own translation stays.
    const tMatrix4& local = Rear().Node->GetLocalMatrix();
    EXPECT_EQ(local[13], -2.0f);
    EXPECT_NE(local[5], 1.0f);
}

TEST_F(WheelControllerTest, AVehicleStandingStillLeavesItsWheelsAloneEvenWhileItTurns)
{
    m_Unit->SetRotationSpeed(1.0f);
    const tMatrix4 before = Front().Node->GetLocalMatrix();
    for (int i = 0; i < 5; ++i)
        m_Wheels->Update(kTick);
    EXPECT_EQ(Front().SteerAngle, 0.0f);
    EXPECT_TRUE(Front().Node->GetLocalMatrix() == before);
}

// A running game's wheels are saved by their bits: a second vehicle of the model at the same place that reads
// the entry and resumes turns its wheels, and so its box, as the first had them, and rolls on alike.
TEST_F(WheelControllerTest, ADrivenVehiclesWheelsWrittenAndReadBackShowTheSameNodePoses)
{
    m_Unit->SetSpeed(36.0f);
    m_Unit->SetRotationSpeed(1.0f);
    for (int i = 0; i < 7; ++i)
        Drive(tVec3(0.1f, 0.3f, 0.0f));
    EXPECT_EQ(m_Wheels->GetSavedWheelText(), cString()) << "written only while the game runs";
    m_Entity->OnGameStarted();
    const cString text = m_Wheels->GetSavedWheelText();
    ASSERT_FALSE(text.IsEmpty());

    cEntity* copy = MakeEntity(m_ModelPath, {new cUnitControllerBase, new cWheelControllerBase});
    ASSERT_TRUE(copy->GetModel());
    SetTranslation(*copy->GetModel(), m_Position);
    auto* wheels = Find<cWheelController>(*copy);
    wheels->Start();
    wheels->SetSavedWheelText(text);
    ASSERT_TRUE(wheels->HasSavedWheels());
    wheels->ResumeSavedWheels();
    ASSERT_EQ(wheels->GetWheels().GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        const tWheelRecord& kept = m_Wheels->GetWheels()[i];
        const tWheelRecord& read = wheels->GetWheels()[i];
        EXPECT_EQ(read.SteerAngle, kept.SteerAngle) << i;
        EXPECT_EQ(read.RollAngle, kept.RollAngle) << i;
        EXPECT_EQ(read.LastPosition, kept.LastPosition) << i;
        EXPECT_TRUE(read.Node->GetLocalMatrix() == kept.Node->GetLocalMatrix()) << i;
        EXPECT_TRUE(read.Node->GetWorldMatrix() == kept.Node->GetWorldMatrix()) << i;
    }
    copy->OnGameStarted();
    EXPECT_EQ(wheels->GetSavedWheelText(), text);
    wheels->Stop();
}

// The distances from the model's root are the ones taken where the vehicle stood when first bound: a vehicle
// read back elsewhere takes them again off other world positions, which differ in the last bits. Read back, it
// keeps the saved ones, so its wheels steer on to the angles of the run that saved it (the crowd's trucks once
// steered apart one frame after a load).
TEST_F(WheelControllerTest, AVehicleReadBackWhereItHasDrivenToSteersOnWithTheDistancesItWasBoundWith)
{
    m_Unit->SetSpeed(36.0f);
    m_Unit->SetRotationSpeed(1.0f);
    // Far from where it was bound, where a wheel 2 ahead of the root lies where a float rounds.
    const tVec3 far(0.0f, 1023.0f + 1.0f / 16384.0f, 0.0f);
    Drive(far);
    for (int i = 0; i < 3; ++i)
        Drive(tVec3(0.0f, 0.125f, 0.0f));
    m_Entity->OnGameStarted();
    const cString text = m_Wheels->GetSavedWheelText();

    cEntity* copy = MakeEntity(m_ModelPath, {new cUnitControllerBase, new cWheelControllerBase});
    ASSERT_TRUE(copy->GetModel());
    SetTranslation(*copy->GetModel(), m_Position);
    auto* unit = Find<cUnitController>(*copy);
    unit->SetSpeed(36.0f);
    unit->SetRotationSpeed(1.0f);
    auto* wheels = Find<cWheelController>(*copy);
    wheels->Start();
    // Bound here, the front wheel's distance is another.
    ASSERT_NE(wheels->GetWheels()[0].Distance, Front().Distance);
    wheels->SetSavedWheelText(text);
    ASSERT_TRUE(wheels->HasSavedWheels());
    wheels->ResumeSavedWheels();
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(wheels->GetWheels()[i].Distance, m_Wheels->GetWheels()[i].Distance) << i;
    Drive(tVec3(0.0f, 0.125f, 0.0f));
    SetTranslation(*copy->GetModel(), m_Position);
    wheels->Update(kTick);
    EXPECT_EQ(wheels->GetWheels()[0].SteerAngle, Front().SteerAngle);
    wheels->Stop();
}

// Text that is not the entry whole (no words, a wheel cut short, a word that is no hex float, a value not
// finite or beyond any battle, angles past a turn) keeps nothing; text for other wheels than found sets none.
TEST_F(WheelControllerTest, TheWheelEntryRefusesMalformedTextWhole)
{
    m_Entity->OnGameStarted();
    Drive(tVec3(0.0f, 0.5f, 0.0f));
    const std::string written = m_Wheels->GetSavedWheelText().GetText();
    const std::vector<std::string_view> words = SplitSavedWords(written);
    // Two wheels' records, the mark and their distances.
    ASSERT_EQ(words.size(), 37u);
    ASSERT_EQ(words[34], ";");
    constexpr size_t kNone = 99;
    const auto with = [&](size_t index, const std::string& word, size_t count = 34) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += (text.empty() ? "" : " ") + (i == index ? word : std::string(words[i]));
        return text;
    };
    const struct
    {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"as written", written, true},
        {"one wheel", with(34, "", 17), true},
        {"empty", "", false},
        {"a word short", written.substr(0, written.rfind(' ')), false},
        {"a word more", written + " 0", false},
        {"no hex number", with(3, "zz"), false},
        {"nine digits", with(3, "042582222"), false},
        {"infinite", with(2, "7f800000"), false},
        {"not a number", with(20, "7fc00000"), false},
        {"beyond a battle", with(4, "4cbebc20"), false},
        {"a roll of a whole turn", with(1, "40c90fdb"), false},
        {"a steer past a turn", with(17, "41000000"), false},
        {"without distances, as an older save", with(kNone, "", 34), true},
        {"a distance short", with(kNone, "", 36), false},
        {"a distance more", written + " 40000000", false},
        {"a negative distance", with(35, "c0000000", 37), false},
        {"a distance that is no number", with(36, "7fc00000", 37), false},
        {"the mark alone", with(kNone, "", 35), false},
    };
    for (const auto& each : cases)
    {
        cWheelController read;
        read.SetSavedWheelText(cString(each.text.c_str()));
        EXPECT_EQ(read.HasSavedWheels(), each.reads) << each.what;
    }
    // One wheel's record on a vehicle of two: the wheels stay as found.
    const tMatrix4 before = Front().Node->GetLocalMatrix();
    const float roll = Front().RollAngle;
    m_Wheels->SetSavedWheelText(cString(cases[1].text.c_str()));
    ASSERT_TRUE(m_Wheels->HasSavedWheels());
    m_Wheels->ResumeSavedWheels();
    EXPECT_EQ(Front().RollAngle, roll);
    EXPECT_TRUE(Front().Node->GetLocalMatrix() == before);
}
