// The movement service of a saved game, kept beside the world's own bookkeeping: the world names the
// entities behind its movers and obstacles by their ids, which a save keeps.
#pragma once

// Makes every later save keep the movement service and every loaded one put it back.
void InstallSavedMovement();
