// cEditorDialog: the base of the editor's modeless tool windows (the property windows among them). Its
// placement and visibility go to the application profile under the section its subclass names; a hide
// through ShowHide remembers whether the window was visible, so the show after it brings back only the
// windows that were open before (the editor hides them all while the game has the screen). The cursor
// shows over the window even when the game had hidden it. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Platform/Ui/Dialogs.h"

namespace Platform
{
class Profile;
}

class cEditorDialog : public Platform::DialogWindow
{
public:
    // Remembered visibility: not taken yet, visible, hidden.
    static constexpr int32_t kVisibilityUnknown = 0;
    static constexpr int32_t kVisibilityShown = 1;
    static constexpr int32_t kVisibilityHidden = 2;

    explicit cEditorDialog(int32_t templateId) : m_TemplateId(templateId) {}

    // Keys "Top", "Left", "Bottom", "Right" and "Visible" under GetProfileName.
    virtual void LoadPlacement(Platform::Profile& profile);
    virtual void SavePlacement(Platform::Profile& profile);
    virtual void LoadVisibility(Platform::Profile& profile);
    virtual void SaveVisibility(Platform::Profile& profile);
    virtual cString GetProfileName() const = 0;

    // The visibility is taken at the first call; a show brings the window back only when it was visible
    // at the last hide (or at the first call).
    virtual void ShowHide(bool show);
    virtual void LoadState(Platform::Profile& profile);
    virtual void SaveState(Platform::Profile& profile);

    int32_t GetRememberedVisibility() const { return m_Remembered; }
    int32_t GetDialogTemplateId() const { return m_TemplateId; }

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    int32_t m_TemplateId;
    int32_t m_Remembered = kVisibilityUnknown;
};
