// A capturable headquarters (cHQ) and its template: a circle area with a flag. Whoever holds the circle alone
// takes it over; an owned headquarters hands out its reinforcements in turn. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/OwnedObjectList.h"

// Message of the class cHQ after every capture (the headquarters as sender, an empty name).
inline constexpr int32_t kHQMsgCaptured = 0;

class cHQBase : public cCircleAreaBase
{
public:
    QV_DECLARE_DESCRIPTOR(cHQBase)

    virtual void SetFlagMiniMapIcon(cString v) { m_FlagMiniMapIcon = v; }
    cString GetFlagMiniMapIcon() const { return m_FlagMiniMapIcon; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_FlagMiniMapIcon;
};

// What a capture tells the players, until the interface's message list, the game's speech and the scripts'
// enabled-messages mask are reachable from here. The default says nothing and has every message enabled.
class cHQNoticeSeam
{
public:
    virtual ~cHQNoticeSeam() = default;
    // The script function "SetEnabledMessages" sets it; all bits on by default.
    virtual uint32_t GetEnabledMessages() { return 0xFFFFFFFFu; }
    // A text tag for the in-game message list, resolved by the text service.
    virtual void AddMessageLine(const char*) {}
    // A spoken message, played as a sample by the game sound.
    virtual void PlaySpeech(const char*) {}
};
cHQNoticeSeam& GetHQNoticeSeam();
// Null restores the default; the caller keeps the seam alive while installed.
void SetHQNoticeSeam(cHQNoticeSeam* seam);

// The bit of the enabled-messages mask that lets captures be told.
inline constexpr uint32_t kEnabledMessageCapture = 4;

class cHQ : public cCircleArea
{
public:
    QV_DECLARE_DESCRIPTOR(cHQ)

    // Plays the flag's animation, evaluates the circle and shows the models.
    void Activate() override;
    // The flag model's second material takes the national flag's texture.
    void SetNationality(cString name) override;

    // The headquarters' own operations, in slot order.
    virtual void InsertReinforcement(cReinforcement* reinforcement, int32_t index) { m_Reinforcements.Insert(reinforcement, index); }
    virtual void RemoveReinforcementAt(int32_t index) { m_Reinforcements.RemoveAt(index); }
    virtual void SetNextReinforcementIndex(int32_t v) { m_NextReinforcementIndex = v; }
    virtual void SetVisibleOnMiniMap(bool v) { m_VisibleOnMiniMap = v; }

    // Evaluates the circle and captures (not virtual). Called on activation, when a unit enters or leaves
    // the circle, and when a unit inside it dies.
    void UpdateCapture();
    // The reinforcements of the side in turn, preferring the level asked for; null when there is none.
    cReinforcement* GetNextReinforcement(int32_t side, int32_t level);
    // The n-th (modulo their count) of the first preferred level that has any; null when none.
    cReinforcement* FindReinforcement(int32_t side, int32_t level, int32_t n) const;
    int32_t GetReinforcementCount() const { return m_Reinforcements.Count(); }
    cReinforcement* GetReinforcementAt(int32_t index) const { return m_Reinforcements.At(index); }
    void SwapReinforcements(int32_t i, int32_t j) { m_Reinforcements.Swap(i, j); }
    int32_t GetNextReinforcementIndex() const { return m_NextReinforcementIndex; }
    bool GetVisibleOnMiniMap() const { return m_VisibleOnMiniMap; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tOwnedObjectList<cReinforcement> m_Reinforcements;
    int32_t m_NextReinforcementIndex = 0;
    bool m_VisibleOnMiniMap = false;
    std::vector<cQVEntity*> m_Collected;

    bool IsHolder(cQVEntity& entity) const;
    void TellCapture(int32_t oldTeam, int32_t newTeam);
    void ShowNationalFlag();
};
