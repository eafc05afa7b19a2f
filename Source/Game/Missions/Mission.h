// The running mission of a game mode: its objectives and its result (State 0 while it runs, 1 victory, any
// other value defeat). End stores the result, blocks the game, tells the player and announces message 0
// ("End") at once; two seconds of real time later the result window shows, for a won campaign or story
// level whose description allows it with the Dororizire question; its answer prepares the results screen
// and sets game state 3. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cObjectives;
class cRoutedMessage;

inline constexpr int32_t kMissionMsgEnd = 0;
inline constexpr int32_t kMissionRunning = 0;
inline constexpr int32_t kMissionVictory = 1;
inline constexpr int32_t kGameStateMissionEnd = 3;

class cMission : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMission)

    cMission();
    ~cMission() override;
    cMission(const cMission&) = delete;
    cMission& operator=(const cMission&) = delete;

    // A mission ends once: a later end keeps the first result and does nothing.
    void End(int32_t result);
    // A game read back after its mission ended blocks again and shows its end, as at the end itself.
    void ResumeEnded();
    bool HasEnded() const { return m_Ended; }
    // The scheduler's call two seconds after End: runs once.
    void OnEndTimer(float elapsed);
    // The message window's answers.
    void OnDororizireChosen(cRoutedMessage* message);
    void OnEndAcknowledged(cRoutedMessage* message);

    virtual void SetMessageType(int32_t type) { m_MessageType = type; }
    // Destroys the objectives held unless they are the same object.
    virtual void SetObjectives(cObjectives* objectives);
    virtual void SetState(int32_t state) { m_State = state; }

    int32_t GetMessageType() const { return m_MessageType; }
    cObjectives* GetObjectives() const { return m_Objectives; }
    int32_t GetState() const { return m_State; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void FinishEnd();
    void BlockAndAnnounce();

    cObjectives* m_Objectives;
    int32_t m_State = kMissionRunning;
    int32_t m_MessageType = 0;
    // Apart from the state, which a script may end with 0.
    bool m_Ended = false;
};
