// The registration list of the editor library, run after every game list (Source/ClassLists.h) so that no
// game class changes id. A new reflected class of this library is appended.
#pragma once

void RegisterEditorClasses();
// The script-setup classes: they left the engine's list (whose slots keep their ids) and join after every
// other list, so no class id moved.
void RegisterScriptSetupClasses();
