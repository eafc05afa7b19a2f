// The support counters of the in-game interface over the sample level: team 2's record holds one air strike,
// one reconnaissance flight and one barrage, which its script calls sixty seconds in.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelText.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/IngameUI.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
class SampleSupportCounters : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        SamplePlay::cSamplePlayTest::SetUp();
        m_Ui = new cIngameUI;
        m_Ui->Init();
    }
    void TearDown() override
    {
        m_Ui->Delete();
        SamplePlay::cSamplePlayTest::TearDown();
    }
    // The three amounts as "InGameUI" shows them, "|" between.
    static std::string Amounts()
    {
        std::string shown;
        for (const char* name : {"AirStrikeAmount", "ReconAmount", "ArtilleryAmount"})
        {
            auto* text = dynamic_cast<cVitrelText*>(GetInterfaceRoot()->FindWidget("InGameUI", name));
            if (text == nullptr)
                return "no widget " + std::string(name);
            for (int32_t i = 0; i < text->GetText().GetLength(); ++i)
                shown += char(text->GetText()[i]);
            shown += "|";
        }
        return shown;
    }
    // Plays on a second at a time up to that game second, past the mission's end.
    void PlayTo(int32_t second)
    {
        for (; m_Second < second; ++m_Second)
        {
            Run(SamplePlay::kFramesPerSecond);
            PlayOnPastTheMissionsEnd();
        }
    }
    cIngameUI* m_Ui = nullptr;
    int32_t m_Second = 0;
};

TEST_F(SampleSupportCounters, TeamTwosPlayerSeesOneOfEachOnceTheSupportIsOpenUntilItsScriptCallsThem)
{
    ASSERT_NE(World(), nullptr);
    // The player's team 1 keeps the defaults: nothing to call.
    m_Ui->UpdateSupportAmounts(nullptr);
    EXPECT_EQ(Amounts(), "|||");
    // Team 2's support opens fifteen seconds of game time in (play begins a little after the start): until then
    // no button and no counter.
    World()->SetPlayerTeam(2);
    m_Ui->UpdateSupportAmounts(nullptr);
    EXPECT_EQ(Amounts(), "|||");
    PlayTo(17);
    EXPECT_EQ(Amounts(), "1|1|1|") << "the end of the wait is announced";
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(m_Ui->IsSupportButtonShown(slot)) << slot;
    // Sixty seconds in the script calls all three; each call's announcement takes its counter away.
    PlayTo(62);
    EXPECT_EQ(Amounts(), "|||");
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(m_Ui->IsSupportButtonShown(slot)) << slot;
}
} // namespace
