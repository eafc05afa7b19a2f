// The missions library's reflected classes, registered after every earlier list so no class id moves.
#pragma once

void RegisterMissionsClasses();
// The difficulty modifiers and the level behaviours: a list of their own, registered after the sound
// classes, so the scripts' and the sounds' ids stay where they were.
void RegisterMissionRulesClasses();
// The kinds of play, the records they keep and the army screens' management component: a list of its own,
// registered after every other list, so no earlier class id moves.
void RegisterGameModeClasses();
// cMultiplayer and the medals, after the alliances' list, so no class id moves.
void RegisterMultiplayerModeAndMedalClasses();
// The support messages and the reinforcement rules' records: after every other list (the alliances'
// last), so that no earlier id moves.
void RegisterReinforcementClasses();
