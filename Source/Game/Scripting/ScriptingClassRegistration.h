// The scripting library's reflected classes, registered after every earlier list so no class id moves.
#pragma once

void RegisterScriptingClasses();
// The level script entity's classes, after every later list (the alliances'), so no class id moves.
void RegisterScriptEntityClasses();
