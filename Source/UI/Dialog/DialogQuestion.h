// A screen's question through the registry's message window: "Yes" and "No" with two listeners on the
// window's answers, which whichever answer comes removes again; and a plain note with "Ok" or no button.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

inline cMessageWindow* QuestionWindow()
{
    cScreenRegistry* registry = FrontEndRegistry();
    return registry != nullptr ? registry->GetMessageWindow() : nullptr;
}

// False (nothing asked) without a message window.
template <auto Yes, auto No, class Owner>
bool AskYesNo(Owner* owner, const char* text)
{
    cMessageWindow* window = QuestionWindow();
    if (window == nullptr)
        return false;
    window->SetButtons(kMessageButtonsYesNo);
    window->SetText(cString(text));
    const int32_t windowClass = GetMessageWindowClassId();
    GetMessageManager()->AddListener(
        cMessageListener::Make<Yes>(owner, cMessageListener::kFilterType, window, windowClass, kMessageAnswerYes));
    GetMessageManager()->AddListener(
        cMessageListener::Make<No>(owner, cMessageListener::kFilterType, window, windowClass, kMessageAnswerNo));
    cDialog::ShowScreen("MessageWindow");
    return true;
}

template <auto Yes, auto No, class Owner>
void StopAskingYesNo(Owner* owner)
{
    GetMessageManager()->RemoveListeners(owner, MessageCallback<Yes>());
    GetMessageManager()->RemoveListeners(owner, MessageCallback<No>());
}

// The window with the text and the buttons (kMessageButtonsOk or kMessageButtonsNone), shown.
inline void TellInMessageWindow(const char* text, int32_t buttons)
{
    cMessageWindow* window = QuestionWindow();
    if (window == nullptr)
        return;
    window->SetButtons(buttons);
    window->SetText(cString(text));
    cDialog::ShowScreen("MessageWindow");
}
