// Whether the entities being started belong to a world read from a game under way. Its components come back
// with the state they were saved with; starting them again must not choose anew what that state holds.
#pragma once

// True from the start of the first activation of a world read with its game started until its entities are
// active, on the main thread.
bool IsResumingSavedGame();
// True while the sections of a level whose world section says its game started are read into their world.
bool IsReadingSavedGame();
// True while a level file takes the world's section (not while the checksum's text is written).
bool IsWritingWorldOfLevel();
// True while a world whose game has not started writes its level (the editor's save): what the load itself
// gives out (entity ids, the id counters, the random state after the load's draws) is left for the next load
// to give out again.
bool IsWritingUnstartedLevel();
// A part of a saved game that does not read whole and is passed over: `who` names the object on the debug
// output; the message also goes to the open problem log (a load's reports, shown as a level load's are).
void ReportSavedPartRefused(const char* who, const char* message);
