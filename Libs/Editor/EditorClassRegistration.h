// The registration list of the editor library, run after every game list (Source/ClassLists.h) so that no
// game class changes id. A new reflected class of this library is appended.
#pragma once

void RegisterEditorClasses();
