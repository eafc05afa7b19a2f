// The fixture of the game library's tests: a work folder, a profile of the maker "Zelmor" in a folder of its own,
// the clock and the scheduler, and an in-game interface that keeps what it was asked.
#pragma once

#include <gtest/gtest.h>

#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/Game/GameSeams.h"

namespace GameTest
{
class cGameTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    void SetUp() override
    {
        cWorkFolderTest::SetUp();
        Platform::SetConfigurationFolder(m_Configuration.GetPath());
        m_Application.SetRegistryKey("Zelmor");
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        GetTimeManager();
        SetIngameInterface(&m_Interface);
        SetGameSound(&m_Sound);
    }
    void TearDown() override
    {
        SetIngameInterface(nullptr);
        SetGameSound(nullptr);
        Platform::SetConfigurationFolder({});
        cWorkFolderTest::TearDown();
    }

    Platform::Profile& Profile() { return m_Application.GetProfile(); }

    Platform::TemporaryDirectory m_Configuration;
    Platform::Application m_Application{"Qv"};
    Platform::FakeClock m_Clock;
    cIngameInterfaceSeam m_Interface;
    cGameSoundSeam m_Sound;
};
} // namespace GameTest
