/*
 * Keeps a tool window's rectangle and visibility in a profile, and hides and shows the window
 * without opening one that was closed before the hide. LoadState and SaveState handle the
 * placement and then the visibility, both under the section name the subclass gives.
 */
#include "Libs/Editor/Properties/EditorDialog.h"

#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/WindowTypes.h"

void cEditorDialog::LoadPlacement(Platform::Profile& profile)
{
    LoadWindowRect(profile, GetProfileName().GetText(), *this);
}

void cEditorDialog::SavePlacement(Platform::Profile& profile)
{
    SaveWindowRect(profile, GetProfileName().GetText(), *this);
}

void cEditorDialog::LoadVisibility(Platform::Profile& profile)
{
    LoadWindowVisible(profile, GetProfileName().GetText(), *this);
}

void cEditorDialog::SaveVisibility(Platform::Profile& profile)
{
    SaveWindowVisible(profile, GetProfileName().GetText(), *this);
}

void cEditorDialog::ShowHide(bool show)
{
    if (m_Remembered == kVisibilityUnknown)
        m_Remembered = IsWindowVisible() ? kVisibilityShown : kVisibilityHidden;
    if (!show)
    {
        // Each hide takes the state anew. After two hides in a row the second records
        // kVisibilityHidden, so the next show leaves the window closed.
        m_Remembered = IsWindowVisible() ? kVisibilityShown : kVisibilityHidden;
        ShowWindow(Platform::kShowHide);
        return;
    }
    if (m_Remembered == kVisibilityShown)
        ShowWindow(Platform::kShowNormal);
}

void cEditorDialog::LoadState(Platform::Profile& profile)
{
    LoadPlacement(profile);
    LoadVisibility(profile);
}

void cEditorDialog::SaveState(Platform::Profile& profile)
{
    SavePlacement(profile);
    SaveVisibility(profile);
}

intptr_t cEditorDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The cursor service keeps one shown flag, not a counter: shown is where the counter ends (0 or 1).
    if (message == Platform::kMessageMouseMove)
        Platform::GetCursors().Show(true);
    return DialogWindow::WindowProc(message, wParam, lParam);
}
