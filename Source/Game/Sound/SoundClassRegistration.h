// The game sound's reflected classes get their ids after every other list of the program, so that the
// game's own class ids stay as they were.
#pragma once

void RegisterSoundClasses();
