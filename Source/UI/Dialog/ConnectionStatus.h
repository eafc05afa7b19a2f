// cConnectionStatusScreen ("ConnectionStatusScreen"): shown over the join list while a join is tried; an
// animated "connecting" text, the failure text once it failed (it then stays), the setup screen once
// joined, and Cancel. Main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/Dialog/Dialog.h"

// "#iCONNECTING#" and one full stop for each full hundred frames, starting again every 600.
cString ConnectingText(int32_t frameCount);

class cConnectionStatusScreen : public cDialog
{
public:
    explicit cConnectionStatusScreen(const cString& name);

    void OnActivate();
    void OnUpdate();
    void OnCancel();
    void OnConnected();
    void OnConnectFailed();

    bool HasFailed() const { return m_Failed; }
    int32_t GetFrameCount() const { return m_FrameCount; }

private:
    bool m_Failed = false;
    int32_t m_FrameCount = 0;
};
