// cScreenRegistry: the menus' interface mode. Its pointer manager holds the one "DefaultPointer"; it keeps
// the cut-scene flag (range markers draw nothing while it is set). The menu screens come with their
// dialogs. Main thread only.
#pragma once

#include "Source/UI/UIMode.h"

class cScreenRegistry : public cUIMode
{
public:
    QV_DECLARE_DESCRIPTOR(cScreenRegistry)

    void Init() override;

    // The immediate switch is the cut-scene screen's, which comes with the mission screens.
    virtual void SetCutSceneMode(bool on, bool immediately);
    bool IsCutSceneMode() const { return m_CutSceneMode; }

private:
    bool m_CutSceneMode = false;
};
