// The missions tests' fixture: the game fixture's folder, profile, clock and interface, message screens
// that keep what they were asked, and a recorder of routed messages.
#pragma once

#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/tests/GameTestSupport.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/MissionSeams.h"

namespace MissionsTest
{
// Hears one message key from any sender.
class cHeard : public cReferencedObject
{
public:
    cHeard(int32_t classId, int32_t number)
    {
        GetMessageManager()->AddListener(
            cMessageListener::Make<&cHeard::On>(this, cMessageListener::kFilterType, nullptr, classId, number));
    }
    ~cHeard() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cHeard::On>()); }
    void On(cRoutedMessage* message) { senders.push_back(message->GetSender()); }
    std::vector<cReferencedObject*> senders;
};

// A game mode of one level file; the campaign flag stands for the campaign and story classes.
class cTestMode : public cGameMode
{
public:
    cString GetLevelFileName() const override { return levelFile; }
    void LoadCurrentLevel() override { ++loads; }
    void StartPlay() override {}
    bool AdvanceLevel() override { return false; }
    bool IsCampaignOrStory() const override { return campaign; }

    cString levelFile{"levels/Test.lvl"};
    bool campaign = false;
    int32_t loads = 0;
};

class cMissionsTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        SetMissionScreens(&m_Screens);
    }
    void TearDown() override
    {
        SetMissionScreens(nullptr);
        cGameTest::TearDown();
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const cWString& line : m_Interface.messageLines)
        {
            std::string narrow;
            for (int32_t i = 0; i < line.GetLength(); ++i)
                narrow += char(line[i]);
            lines.push_back(narrow);
        }
        return lines;
    }

    cMissionScreensSeam m_Screens;
};
} // namespace MissionsTest
