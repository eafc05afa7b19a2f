// A capturable headquarters (cHQ) and its template: a circle area with a flag. Whoever holds the circle alone
// takes it over; an owned headquarters hands out its reinforcements in turn. Main thread only.
#pragma once

#include <cstdint>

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

class cHQ : public cCircleArea
{
public:
    QV_DECLARE_DESCRIPTOR(cHQ)

    // The headquarters' own operations, in slot order.
    virtual void InsertReinforcement(cReinforcement* reinforcement, int32_t index) { m_Reinforcements.Insert(reinforcement, index); }
    virtual void RemoveReinforcementAt(int32_t index) { m_Reinforcements.RemoveAt(index); }
    virtual void SetNextReinforcementIndex(int32_t v) { m_NextReinforcementIndex = v; }
    virtual void SetVisibleOnMiniMap(bool v) { m_VisibleOnMiniMap = v; }

    // Evaluates the circle and captures (not virtual).
    void UpdateCapture() {}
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
};
