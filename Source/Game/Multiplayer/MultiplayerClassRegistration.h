#pragma once

// The multiplayer game's classes, registered after every other list so no earlier class id moves.
void RegisterMultiplayerClasses();
// The orders and the game's messages: after every other list of the program, so no earlier id moves.
void RegisterMultiplayerGameClasses();
