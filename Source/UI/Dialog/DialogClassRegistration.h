// The screens' class list: their reflected classes in their fixed order, after every game list.
#pragma once

void RegisterDialogClasses();
