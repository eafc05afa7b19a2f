/*
 * Carries a mission from its result to the results screen. End, or ResumeEnded for a loaded game,
 * pauses the game, starts a timer and announces the end; the timer's call plays the sample, sets
 * up the message window and listens for its buttons; the answer sets the mode's Dororizire flag
 * and FinishEnd moves the game on. The steps are linked through the scheduler and the message
 * router, so what is registered there for this object must be removed before it dies.
 */
#include "Source/Game/Missions/Mission.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Source/Game/Missions/Objectives.h"

namespace
{
// Calls per second: 1 / 0.5 puts the call 2 seconds after the timer is added.
constexpr float kEndTimerFrequency = 0.5f;
// A group of its own: a shared group calls at its own next firing (a new one at the next frame), and
// moving that would move the other timers of the group.
constexpr int32_t kEndTimerMode = 3;
constexpr int32_t kButtonOk = 0;
constexpr int32_t kButtonYes = 1;
constexpr int32_t kButtonNo = 2;
constexpr const char* kVictorySample = "Sounds/Game/Speech/GeneralMessages/victory.wav";
constexpr const char* kDefeatSample = "Sounds/Game/Speech/GeneralMessages/youdefeated.wav";

class cMissionMessageEnum final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override
    {
        char buffer[64];
        // With kMissionMsgEnd at 0 the text is #0;0 - "End"|, well inside the 64 bytes.
        std::snprintf(buffer, sizeof buffer, "#%d;%d - %s|", kMissionMsgEnd, kMissionMsgEnd, "\"End\"");
        return cString(buffer);
    }
};

// The level's description lets a won level offer its Dororizire form.
bool DescriptionOffersDororizire(const cString& levelFile)
{
    const cString description = ChangeExtension(levelFile, "desc");
    if (!FileExists(description))
        return false;
    try
    {
        cInfFile file(description);
        cInfSection* info = file.GetRoot().FindSection("Info");
        cInfEntry* entry = info != nullptr ? info->FindEntry("Dororizire") : nullptr;
        // The truncated number decides: 1 or -1 offers it, while 0.5 becomes 0 and does not; a
        // missing section or entry also means no.
        return entry != nullptr && std::trunc(entry->GetValue(0).Number) != 0.0f;
    }
    catch (cException* error)
    {
        delete error;
        return false;
    }
}
} // namespace

void cMission::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cMission;
    descriptor.AddProperty(cProperty::InitObjectPtr<&M::GetObjectives, &M::SetObjectives>("Objectives"));
    descriptor.AddProperty(cProperty::InitInt<&M::GetState, &M::SetState>("State"));
    descriptor.AddProperty(cProperty::InitInt<&M::GetMessageType, &M::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, new cMissionMessageEnum);
}

QV_DEFINE_DESCRIPTOR(cMission, cReferencedObject, Creatable, &cMission::DescribeClass)

cMission::cMission() : m_Objectives(new cObjectives) {}

cMission::~cMission()
{
    // The timer and listeners refer to this object, so they must go even when the mission is
    // destroyed before the player has answered.
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cMission::OnDororizireChosen>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cMission::OnEndAcknowledged>());
    delete m_Objectives;
}

void cMission::SetObjectives(cObjectives* objectives)
{
    // Setting the same object again must not delete it, as the pointer kept would then dangle.
    if (objectives == m_Objectives)
        return;
    delete m_Objectives;
    m_Objectives = objectives;
}

void cMission::End(int32_t result)
{
    // A second end (a behaviour heard again, the other side falling later) would replay the end on a game
    // already decided.
    if (m_Ended)
        return;
    // Flag and state are set before the announcement, so a listener that calls End again is turned
    // away and one that reads the state finds the result.
    m_Ended = true;
    m_State = result;
    GetIngameInterface()->AddMessageLine(
        cWString(result == kMissionVictory ? "#iMISSION_ACCOMPLISHED#" : "#iMISSION_FAILED#"));
    BlockAndAnnounce();
}

void cMission::ResumeEnded()
{
    // State is a described property and m_Ended is not, so after loading, a nonzero State with
    // m_Ended false marks an end still to be shown.
    if (m_Ended || m_State == kMissionRunning)
        return;
    m_Ended = true;
    BlockAndAnnounce();
}

void cMission::BlockAndAnnounce()
{
    if (cQVGame* game = cQVGame::FindInstance())
        game->PauseForInterface(true);
    GetTimeManager()->RemoveTimer(this, &cMission::OnEndTimer);
    GetTimeManager()->AddTimer(kAnimLogicDomain, kEndTimerFrequency, kEndTimerMode, this, &cMission::OnEndTimer);
    // Sent last, when the pause and the timer are already in place.
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), kMissionMsgEnd);
}

void cMission::OnEndTimer(float)
{
    GetTimeManager()->RemoveTimer(this, &cMission::OnEndTimer);
    cGameMode* mode = GetCurrentGameMode();
    const bool dororizire =
        mode != nullptr && mode->IsCampaignOrStory() && DescriptionOffersDororizire(mode->GetLevelFileName());
    cMissionScreensSeam* screens = GetMissionScreens();
    screens->ResumeInterfaceMode();
    const int32_t windowClass = screens->GetMessageWindowClassId();
    // Each listener hears one button of the message window's class; they are added before the
    // window is activated, so that no answer is missed.
    auto listen = [&](int32_t button, bool chosen) {
        GetMessageManager()->AddListener(
            chosen ? cMessageListener::Make<&cMission::OnDororizireChosen>(this, cMessageListener::kFilterType, nullptr,
                                                                         windowClass, button)
                   : cMessageListener::Make<&cMission::OnEndAcknowledged>(this, cMessageListener::kFilterType, nullptr,
                                                                        windowClass, button));
    };
    if (m_State == kMissionVictory)
    {
        screens->PlaySample(kVictorySample);
        if (dororizire)
        {
            if (mode->GetAutoHints() != nullptr)
                mode->GetAutoHints()->ShowHint(kHintBlitzkrieg, true);
            screens->SetMessageButtons(2);
            screens->SetMessageText("#iYOU_ARE_VICTORIOUS#\r\n\r\n#iDO_YOU_WANT_DORORIZIRE#");
            listen(kButtonYes, true);
            listen(kButtonNo, false);
        }
        else
        {
            screens->SetMessageButtons(1);
            screens->SetMessageText("#iYOU_ARE_VICTORIOUS#");
            listen(kButtonOk, false);
        }
    }
    else
    {
        screens->PlaySample(kDefeatSample);
        screens->SetMessageButtons(1);
        screens->SetMessageText("\r\n#iMISSION_FAILED#");
        listen(kButtonOk, false);
    }
    screens->ActivateMessageWindow();
}

void cMission::OnDororizireChosen(cRoutedMessage*)
{
    if (cGameMode* mode = GetCurrentGameMode())
        mode->SetDororizire(true);
    FinishEnd();
}

void cMission::OnEndAcknowledged(cRoutedMessage*)
{
    // Also reached after a defeat or a plain victory; writing false clears a flag left set
    // earlier.
    if (cGameMode* mode = GetCurrentGameMode())
        mode->SetDororizire(false);
    FinishEnd();
}

void cMission::FinishEnd()
{
    // Both go, since after Yes the No listener is still registered, and a later window posting
    // under the same class id would otherwise call back here.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cMission::OnDororizireChosen>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cMission::OnEndAcknowledged>());
    cMissionScreensSeam* screens = GetMissionScreens();
    screens->FlashBlankScreen();
    // When this gives false the game state is left alone, and the move to the mission-end state
    // does not happen here.
    if (screens->PrepareResults(*this))
        if (cQVGame* game = cQVGame::FindInstance())
            game->SetGameState(kGameStateMissionEnd);
}
