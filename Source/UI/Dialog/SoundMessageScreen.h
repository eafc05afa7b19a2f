// cSoundMessageScreen ("SoundMessage"): the spoken messages' text over the game view. The game's sound
// messages write into its widget "Text" through the cSoundMessageText seam, which the screen answers while it
// lives; while "Text" holds any text and the backdrop is enabled, a translucent black box (alpha 128) is
// drawn behind it, 10 units wider on each side, 8 above and 12 below, following the text where it moves.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/HPBar.h"

class cSoundMessageScreen : public cDialog, public cSoundMessageText
{
public:
    explicit cSoundMessageScreen(const cString& name);
    ~cSoundMessageScreen() override;

    virtual void SetBackdropEnabled(bool enabled) { m_BackdropEnabled = enabled; }
    bool IsBackdropEnabled() const { return m_BackdropEnabled; }
    // Each drawing of "MainScene2d_2".
    void DrawBackdrop();

    void SetText(const cWString& text) override;

    const cHPBar2d& GetBackdrop() const { return m_Backdrop; }
    int32_t GetBackdropDraws() const { return m_BackdropDraws; }

private:
    bool m_BackdropEnabled = true;
    cHPBar2d m_Backdrop;
    int32_t m_BackdropDraws = 0;
};
