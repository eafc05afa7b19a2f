// The missions library's reflected classes, registered after every earlier list so no class id moves.
#pragma once

void RegisterMissionsClasses();
// The difficulty modifiers and the level behaviours: a list of their own, registered after the sound
// classes, so the scripts' and the sounds' ids stay where they were.
void RegisterMissionRulesClasses();
// The support messages and the reinforcement rules' records: after every other list (the alliances'
// last), so that no earlier id moves.
void RegisterReinforcementClasses();
