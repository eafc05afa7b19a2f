// cMessageWindow: the game's one message box (screen "MessageWindow"): a text with no button, "Ok", or
// "Yes" and "No"; the button or key that closes it is posted as the window's message 0 (Ok), 1 (Yes) or
// 2 (No) under its class id. A caller sets the buttons and the text, shows the screen and listens for the
// answer it waits for. While it shows, "InGameUI", "InGameUI2" and "ShortCuts" take no input. One window:
// a second message replaces the text and buttons of one still open. Main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/Dialog/Dialog.h"

enum eMessageButtons : int32_t
{
    kMessageButtonsNone = 0,
    kMessageButtonsOk = 1,
    kMessageButtonsYesNo = 2,
};

enum eMessageAnswer : int32_t
{
    kMessageAnswerOk = 0,
    kMessageAnswerYes = 1,
    kMessageAnswerNo = 2,
};

class cMessageWindow : public cDialog
{
public:
    QV_DECLARE_DESCRIPTOR(cMessageWindow)

    explicit cMessageWindow(const cString& name);

    // 0 hides every button and leaves the keys as they are; 1 "Ok" (all three keys answer Ok); 2 "Yes" and
    // "No" (Escape answers No, Space and Enter Yes). Another value does nothing.
    void SetButtons(int32_t set);
    // The text (text tags expanded when drawn), centred in the text area by its number of lines.
    void SetText(const cString& text);
    void OnShow();
    void OnOk() { CloseWith(kMessageAnswerOk); }
    void OnYes() { CloseWith(kMessageAnswerYes); }
    void OnNo() { CloseWith(kMessageAnswerNo); }
    // Leaves the screen and gives the in-game screens their input back.
    void Close();

    int32_t GetTextTop() const { return m_TextTop; }
    int32_t GetTextBottom() const { return m_TextBottom; }
    // The text's y: the lines of that height centred between top and bottom (above the top when taller).
    static float CentredTextY(int32_t top, int32_t bottom, int32_t lines, float lineHeight);

private:
    void CloseWith(int32_t answer);

    int32_t m_TextTop = 0;
    int32_t m_TextBottom = 0;
};

// The class id under which the window posts its answers.
int32_t GetMessageWindowClassId();
