/*
 * Clears and focuses the password field on each showing, then hands a confirmed entry to the join
 * screen. The field's kDialogValueChanged and the OK button both end in OnOk; cancelling from the
 * field, the button or the shortcut closes the dialog without a check.
 */
#include "Source/UI/Dialog/PasswordDialog.h"

#include "Libs/Interface/Vitrel.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/Dialog/JoinGame.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

// Escape in the field puts its text back (36) and closes; Enter (33) is OK.
constexpr int32_t kPasswordEditCancelled = 36;

cPasswordDialog::cPasswordDialog(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cPasswordDialog::OnShow>(kDialogShown);
    AddWidgetHandler<&cDialog::CloseDialog>("Password", kPasswordEditCancelled);
    AddWidgetHandler<&cPasswordDialog::OnOk>("Password", kDialogValueChanged);
    AddWidgetHandler<&cPasswordDialog::OnOk>("OK", kDialogLeftPressed);
    AddWidgetHandler<&cDialog::CloseDialog>("Cancel", kDialogLeftPressed);
    AddShortcutHandler<&cDialog::CloseDialog>("Cancel");
}

void cPasswordDialog::OnShow()
{
    SetWidgetText(GetScreenName().GetText(), "Password", cString());
    if (cVitrelWidget* field = FindWidget("Password"))
        if (cVitrel* root = cVitrel::Instance())
            root->SetInputFocus(field);
}

void cPasswordDialog::OnOk()
{
    CloseDialog();
    cScreenRegistry* registry = FrontEndRegistry();
    // A missing registry, or a reference that is not a cJoinGameDialog, leaves the dialog closed
    // with no check made.
    if (auto* join = registry != nullptr ? dynamic_cast<cJoinGameDialog*>(registry->GetReference("JoinGameDialog")) : nullptr)
        join->CheckPassword();
}
