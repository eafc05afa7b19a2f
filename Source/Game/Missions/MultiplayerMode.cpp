/*
 * Registers the multiplayer game mode's class descriptor, under cGameMode and not creatable.
 */
#include "Source/Game/Missions/MultiplayerMode.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cMultiplayer, cGameMode, NotCreatable)
