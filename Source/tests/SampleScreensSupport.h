// The sample level under the game's screens as the program has them: the interface root hears a scripted
// input's keys, the game's interface root (the screen registry) is made, and a frame draws the screens after
// the game's step. The screens' seams are taken back at the end.
#pragma once

#include "Libs/Interface/Vitrel.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/InterfaceWorldHooks.h"
#include "Source/tests/SamplePlaySupport.h"

namespace SamplePlay
{
class cSampleScreensTest : public cSamplePlayTest
{
protected:
    void SetUp() override
    {
        m_PreviousInput = GetInputQuery();
        SetInputQuery(&m_Input);
        InstallInterfaceWorldHooks();
        InstallUserInterface();
        cSamplePlayTest::SetUp();
        // The root hears this input's keys as it hears the program's.
        cVitrel* interfaceRoot = GetInterfaceRoot();
        for (int32_t kind : {kInputStateKeyDown, kInputStateKeyDownAfter, kInputStateKeyUp})
            m_Input.AddListener(kind, interfaceRoot, &cVitrel::OnKey);
        m_UserInterface = new cUserInterface();
        m_UserInterface->Init();
        Game()->SetUserInterface(m_UserInterface);
    }
    void TearDown() override
    {
        Game()->SetUserInterface(nullptr);
        m_UserInterface = nullptr;
        cSamplePlayTest::TearDown();
        SetMissionScreens(nullptr);
        SetMenuScreens(nullptr);
        SetScreenStartsHidden(nullptr);
        SetWorldInterfaceHooks(nullptr);
        SetInputQuery(m_PreviousInput);
    }
    // A frame of the game and of its interface, whose drawing ends the screens' first frame.
    void Frame()
    {
        Run(1);
        if (cVitrel* root = cVitrel::Instance())
            root->DrawScreens();
    }
    cInputState m_Input;
    cUserInterface* m_UserInterface = nullptr;

private:
    IInputQuery* m_PreviousInput = nullptr;
};
} // namespace SamplePlay
