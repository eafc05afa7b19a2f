// The editors' modal dialogs are the platform's (Platform/Ui/Dialogs.h), run through the one modal host.
#pragma once

#include "Platform/Ui/Dialogs.h"

using Platform::kDialogCancel;
using Platform::kDialogOk;
using Platform::ModalDialogRunner;
using Platform::SetModalDialogRunner;
using cModalDialog = Platform::ModalDialog;
