// The screens and the game sound a mission's end reaches, until they arrive: the message window (its
// button form, text and screen; its buttons post its messages 0 "Ok", 1 "Yes", 2 "No" under the class id
// given here), the screen "BlankScreen", the mission-end results screen, the in-game interface mode that
// every closing dialog resumes, the "CutScene" screen and the game sound's one-shot samples. The default
// keeps what it was asked, for tests to inspect; the later library installs its own. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cMission;

class cMissionScreensSeam
{
public:
    virtual ~cMissionScreensSeam() = default;

    // The class id under which the message window posts its button messages.
    virtual int32_t GetMessageWindowClassId() { return messageWindowClassId; }
    // 1: "Ok" alone; 2: "Yes" and "No".
    virtual void SetMessageButtons(int32_t count) { messageButtons = count; }
    virtual void SetMessageText(const cString& text) { messageText = text; }
    virtual void ActivateMessageWindow() { ++messageWindowActivations; }
    // "BlankScreen" activated and at once deactivated.
    virtual void FlashBlankScreen() { ++blankScreenFlashes; }
    // Fills the results screen from the mission; false when the game mode takes its own way (the tutorial).
    virtual bool PrepareResults(cMission&)
    {
        ++resultPreparations;
        return preparesResults;
    }
    // The current in-game interface mode's handler resumes, as when a dialog closes.
    virtual void ResumeInterfaceMode() { ++interfaceResumes; }
    // While "CutScene" is active, the current interface object's current element is activated again.
    virtual void ReactivateDuringCutScene() { ++cutSceneReactivations; }
    // Played once without position while sound is on.
    virtual void PlaySample(const cString& file) { samples.Add(file); }

    int32_t messageWindowClassId = -2;
    int32_t messageButtons = 0;
    cString messageText;
    int32_t messageWindowActivations = 0;
    int32_t blankScreenFlashes = 0;
    int32_t resultPreparations = 0;
    bool preparesResults = true;
    int32_t interfaceResumes = 0;
    int32_t cutSceneReactivations = 0;
    tStringArray samples{1};
};

// The installed one; a default that keeps what it was asked when none was installed.
cMissionScreensSeam* GetMissionScreens();
// Not owned; null goes back to the default.
void SetMissionScreens(cMissionScreensSeam* screens);
