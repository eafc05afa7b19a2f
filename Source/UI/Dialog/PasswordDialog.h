// cPasswordDialog ("PasswordDialog"): asks the password of the game chosen in the join list; the join
// screen compares it. Every showing starts empty with the field focused. Main thread only.
#pragma once

#include "Source/UI/Dialog/Dialog.h"

class cPasswordDialog : public cDialog
{
public:
    explicit cPasswordDialog(const cString& name);

    void OnShow();
    void OnOk();
};
