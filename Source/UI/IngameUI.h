// cIngameUI: the in-game interface as the game holds it. So far it owns its countdown panel (the
// reflected "countDown"), which the world's countdown setter refreshes; the panels, the message list and
// the screens come with the in-game interface, whose constructor makes the countdown. Main thread only.
#pragma once

#include "Source/Game/Game/HudPanels.h"
#include "Source/UI/UIMode.h"

class cSelectionManager;

class cIngameUI : public cUIMode
{
public:
    QV_DECLARE_DESCRIPTOR(cIngameUI)

    cIngameUI() = default;
    ~cIngameUI() override;
    cIngameUI(const cIngameUI&) = delete;
    cIngameUI& operator=(const cIngameUI&) = delete;

    cCountDown* GetCountDown() const { return m_CountDown; }
    // Owned: another panel than the one held destroys the one held.
    virtual void SetCountDown(cCountDown* countDown);
    // Made anew by InitSelectionManager (one of the interface's initialisation steps), else on first use.
    cSelectionManager* GetSelectionManager();
    void InitSelectionManager();
    // The interface's reset for a level: nothing stays selected.
    void ResetSelection();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cCountDown* m_CountDown = nullptr;
    cSelectionManager* m_SelectionManager = nullptr;
};
