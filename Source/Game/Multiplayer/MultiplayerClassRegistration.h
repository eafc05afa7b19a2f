#pragma once

// The multiplayer game's classes, registered after every other list so no earlier class id moves.
void RegisterMultiplayerClasses();
