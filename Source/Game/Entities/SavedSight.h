// Sight of a saved game, kept beside the world's own bookkeeping: the sight server's lists, the actors whose
// sight waits to be brought up to date and every actor's sight and detection records, the actors named by
// their entity's ids, which a save keeps.
#pragma once

// Makes every later save keep sight and every loaded one take it back when play begins.
void InstallSavedSight();
