// Digging in behind sandbags: the stages in name order, the steps and their time, what is refused, the
// emplacement with a hidden owner, and units stored while digging.
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Unit.h"

using namespace ControllerTest;

namespace
{
// Keeps the numbers of the messages it hears in order of arrival, so the tests can check both
// which were sent and how often.
class cDigEar : public cReferencedObject
{
public:
    void Heard(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

// Gives the tests a gun unit and sandbag models with three, one or no stages, and listens for the
// dug-in and dug-out messages throughout. The tests call StepDigging themselves instead of waiting
// for the timer.
class DiginControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        m_Gun = DefineModel("gun", [] {
            tRefPtr<cTGroup> group = MakeGroup("GUN");
            AddModel(*group, "BODY_MAIN", tVec3(), tVec3(-1, -1, 0), tVec3(1, 2, 1));
            return group;
        });
        m_ThreeStages = DefineModel("bags3", [] {
            tRefPtr<cTGroup> group = MakeGroup("BAGS");
            // The stages are added out of order on purpose, so index order and name order differ
            // and the sorting can be seen.
            for (const char* name : {"SANDBAG_2", "SANDBAG_3", "SANDBAG_1"})
                AddModel(*group, name);
            return group;
        });
        m_OneStage = DefineModel("bags1", [] {
            tRefPtr<cTGroup> group = MakeGroup("BAGS");
            AddModel(*group, "SANDBAG_ALL");
            return group;
        });
        m_NoStage = DefineModel("bags0", [] {
            tRefPtr<cTGroup> group = MakeGroup("BAGS");
            AddModel(*group, "HEAP");
            return group;
        });
        for (int32_t number : {kUnitMsgDugIn, kUnitMsgDugOut})
            GetMessageManager()->AddListener(cMessageListener::Make<&cDigEar::Heard>(
                &m_Ear, cMessageListener::kFilterType, nullptr, int32_t(cUnit::GetClassDescriptor()->GetClassId()),
                number));
    }
    void TearDown() override
    {
        // The listeners point at m_Ear, a member of this fixture, so they have to be gone before
        // it is destroyed.
        GetMessageManager()->RemoveListeners(&m_Ear, MessageCallback<&cDigEar::Heard>());
        ModelFixture::TearDown();
    }
    // The stored state is set before OnStart and Start, as for a unit read from a save. Each call
    // also replaces m_Unit, so a test that makes two guns must finish with the first unit, or keep
    // its controller, before making the second.
    cDiginController* MakeGun(const std::string& bags, float diginTime = 2.0f, int32_t storedState = 0)
    {
        auto* base = new cDiginControllerBase;
        base->SetModelName(cString(bags.c_str()));
        base->SetDiginTime(diginTime);
        base->SetTurnAngle(0.5f);
        m_Unit = MakeEntityOf<cActorEntity, cActorEntityBase>(m_Gun, {base});
        auto* digin = Find<cDiginController>(*m_Unit);
        digin->SetDiginState(storedState);
        digin->OnStart();
        digin->Start();
        return digin;
    }
    // The first character is M when the sandbag model is shown and - when it is hidden; then comes
    // one digit per stage in name order. "M110" shows the first two stages of three.
    static std::string Stages(const cDiginController& digin)
    {
        std::string text = digin.GetSandbagModel()->IsHidden() ? "-" : "M";
        for (int32_t i = 0; i < digin.GetStageCount(); ++i)
            text += digin.GetStage(i)->IsHidden() ? "0" : "1";
        return text;
    }

    std::string m_Gun, m_ThreeStages, m_OneStage, m_NoStage;
    cActorEntity* m_Unit = nullptr;
    cDigEar m_Ear;
};
} // namespace

TEST_F(DiginControllerTest, DiggingInShowsTheStagesInNameOrderAndEndsOnTheComplete)
{
    cDiginController* digin = MakeGun(m_ThreeStages, 1.5f);
    ASSERT_EQ(digin->GetStageCount(), 3);
    EXPECT_STREQ(digin->GetStage(0)->GetName().GetText(), "SANDBAG_1");
    // The timer count is taken after the gun is made, so the one added by StartDigin stands out
    // and its removal at the end can be checked.
    const int32_t timers = GetTimeManager()->GetTimerCount();
    digin->StartDigin();
    EXPECT_EQ(digin->GetDiginState(), kDiginDigging);
    // The digging time is shared out among the stages: 1.5 seconds over 3 stages is 0.5 a step.
    EXPECT_FLOAT_EQ(digin->GetStepSeconds(), 0.5f);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers + 1);
    // The facing is limited to the template's 0.5 on either side as digging starts, not when it
    // ends.
    EXPECT_FLOAT_EQ(m_Unit->GetMinTurnAngle(), -0.5f);
    EXPECT_FLOAT_EQ(m_Unit->GetMaxTurnAngle(), 0.5f);

    std::vector<std::string> looks;
    for (int32_t step = 0; step < 3; ++step)
    {
        digin->StepDigging(0.5f);
        looks.push_back(Stages(*digin));
    }
    // Stages add up until the last step, which shows the complete one by itself. Digging out walks
    // the same looks backwards: from "M001" to "M110", "M100", and finally the whole model hidden.
    EXPECT_EQ(looks, (std::vector<std::string>{"M100", "M110", "M001"}));
    EXPECT_EQ(digin->GetDiginState(), kDiginDone);
    EXPECT_EQ(m_Ear.numbers, std::vector<int32_t>{kUnitMsgDugIn});
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);

    digin->StartDigout();
    EXPECT_EQ(digin->GetDiginState(), kDiginDiggingOut);
    EXPECT_FLOAT_EQ(m_Unit->GetMaxTurnAngle(), 3.4906585f);
    looks.clear();
    for (int32_t step = 0; step < 3; ++step)
    {
        digin->StepDigging(0.5f);
        looks.push_back(Stages(*digin));
    }
    EXPECT_EQ(looks, (std::vector<std::string>{"M110", "M100", "-000"}));
    EXPECT_EQ(digin->GetDiginState(), kDiginNone);
    EXPECT_EQ(m_Ear.numbers, (std::vector<int32_t>{kUnitMsgDugIn, kUnitMsgDugOut}));
}

TEST_F(DiginControllerTest, OneStageShowsAtTheFirstStepAndHidesAtTheFirstStepOut)
{
    cDiginController* digin = MakeGun(m_OneStage);
    digin->StartDigin();
    // The single stage is first and last at once, so one step both shows it and ends the digging;
    // one step out hides it together with the model.
    digin->StepDigging(2.0f);
    EXPECT_EQ(Stages(*digin), "M1");
    EXPECT_EQ(digin->GetDiginState(), kDiginDone);
    digin->StartDigout();
    digin->StepDigging(2.0f);
    EXPECT_EQ(Stages(*digin), "-0");
    EXPECT_EQ(digin->GetDiginState(), kDiginNone);
}

TEST_F(DiginControllerTest, WithoutStagesOnlyTheFacingChanges)
{
    cDiginController* digin = MakeGun(m_NoStage);
    digin->StartDigin();
    // With no stage to step through, the state never leaves kDiginNone and no message is sent, yet
    // the facing limit is still applied.
    EXPECT_EQ(digin->GetDiginState(), kDiginNone);
    EXPECT_FLOAT_EQ(m_Unit->GetMaxTurnAngle(), 0.5f);
    EXPECT_TRUE(m_Ear.numbers.empty());
}

TEST_F(DiginControllerTest, NoTimeToDigMakesMillisecondSteps)
{
    cDiginController* digin = MakeGun(m_ThreeStages, 0.0f);
    digin->StartDigin();
    // No time over 3 stages would be a step of 0 seconds; the step is held at 0.001 instead.
    EXPECT_FLOAT_EQ(digin->GetStepSeconds(), 0.001f);
}

TEST_F(DiginControllerTest, ADeadOrDugInUnitDoesNotStartAndDigoutNeedsTheDugInState)
{
    cDiginController* digin = MakeGun(m_ThreeStages);
    digin->StartDigout();
    EXPECT_EQ(digin->GetDiginState(), kDiginNone);
    m_Unit->SetAlive(false);
    digin->StartDigin();
    EXPECT_EQ(digin->GetDiginState(), kDiginNone);
    m_Unit->SetAlive(true);
    digin->StartDigin();
    // A second start while digging changes nothing, and digging out is refused until the state is
    // kDiginDone, so the unit is still digging at the end.
    digin->StartDigin();
    EXPECT_EQ(digin->GetDiginState(), kDiginDigging);
    digin->StartDigout();
    EXPECT_EQ(digin->GetDiginState(), kDiginDigging);
}

TEST_F(DiginControllerTest, AHiddenOwnerHidesItsEmplacementAndShowsItAgain)
{
    cDiginController* digin = MakeGun(m_ThreeStages, 1.5f, kDiginDone);
    // OnEntityNotify is what brings the emplacement's look in line with the stored state, here the
    // finished "M001", before visibility is switched.
    digin->OnEntityNotify();
    ASSERT_EQ(Stages(*digin), "M001");
    m_Unit->SetVisible(false);
    EXPECT_TRUE(digin->GetSandbagModel()->IsHidden());
    m_Unit->SetVisible(true);
    EXPECT_FALSE(digin->GetSandbagModel()->IsHidden());
}

TEST_F(DiginControllerTest, UnitsStoredWhileDiggingComeBackDugInOrNot)
{
    // No step text is set here, so a stored dig cannot go on and is settled at once: digging in
    // ends dug in with the limited facing, digging out ends with no emplacement.
    cDiginController* in = MakeGun(m_ThreeStages, 1.5f, kDiginDigging);
    in->OnEntityNotify();
    EXPECT_EQ(in->GetDiginState(), kDiginDone);
    EXPECT_EQ(Stages(*in), "M001");
    EXPECT_FLOAT_EQ(m_Unit->GetMaxTurnAngle(), 0.5f);

    cDiginController* out = MakeGun(m_ThreeStages, 1.5f, kDiginDiggingOut);
    out->OnEntityNotify();
    EXPECT_EQ(out->GetDiginState(), kDiginNone);
}

// A running game's digging saved at a stage goes on from that stage in the loaded game, on the saved step,
// to the same end; without its step (or with malformed text) it is finished at the start as before.
TEST_F(DiginControllerTest, ADiggingSavedUnderWayGoesOnFromItsStageInTheLoadedGame)
{
    cDiginController* saving = MakeGun(m_ThreeStages, 1.5f);
    EXPECT_EQ(saving->GetDigStepText(), "");
    m_Unit->OnGameStarted();
    saving->StartDigin();
    // Each call moves on by one stage, whatever time is passed: with 0.0f the first stage still
    // appears.
    saving->StepDigging(0.0f);
    ASSERT_EQ(Stages(*saving), "M100");
    const cString step = saving->GetDigStepText();
    ASSERT_NE(step, "");
    // The first gun's timer is already counted here, so the extra one below belongs to the loaded
    // gun.
    const int32_t timers = GetTimeManager()->GetTimerCount();
    cDiginController* loaded = MakeGun(m_ThreeStages, 1.5f, kDiginDigging);
    loaded->SetDigCounter(1);
    loaded->SetDigStepText(step);
    loaded->OnEntityNotify();
    EXPECT_EQ(loaded->GetDiginState(), kDiginDigging);
    EXPECT_EQ(Stages(*loaded), "M100");
    // The comparison is exact, so the text must carry the step without rounding.
    EXPECT_EQ(loaded->GetStepSeconds(), saving->GetStepSeconds());
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers + 1);
    // One stage is already up, so two steps finish the digging. The third call comes after the end
    // and must leave both guns alike and dug in.
    for (int32_t i = 0; i < 3; ++i)
    {
        saving->StepDigging(0.0f);
        loaded->StepDigging(0.0f);
        EXPECT_EQ(Stages(*loaded), Stages(*saving)) << i;
        EXPECT_EQ(loaded->GetDiginState(), saving->GetDiginState()) << i;
    }
    EXPECT_EQ(loaded->GetDiginState(), kDiginDone);
    // Each of these texts must be refused as a whole. The counter says one stage was done, but
    // without a usable step the digging is finished at once.
    for (const char* malformed : {"", "0", "3a83126e 0", "7fc00000", "x"})
    {
        cDiginController* refused = MakeGun(m_ThreeStages, 1.5f, kDiginDigging);
        refused->SetDigCounter(1);
        refused->SetDigStepText(cString(malformed));
        refused->OnEntityNotify();
        EXPECT_EQ(refused->GetDiginState(), kDiginDone) << malformed;
    }
}

TEST_F(DiginControllerTest, DeactivationEndsADigInProgressWithoutItsTimer)
{
    cDiginController* digin = MakeGun(m_ThreeStages);
    const int32_t timers = GetTimeManager()->GetTimerCount();
    digin->StartDigin();
    digin->StepDigging(0.5f);
    // Stopping after one of three steps must not leave the emplacement half built: the timer goes,
    // the state jumps to kDiginDone and the complete stage replaces the first.
    digin->Stop();
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    EXPECT_EQ(digin->GetDiginState(), kDiginDone);
    EXPECT_EQ(Stages(*digin), "M001");
}
