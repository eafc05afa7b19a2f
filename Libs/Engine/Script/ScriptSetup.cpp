/*
 * Connects the engine to the script setups through a maker function installed from outside and a
 * holder reached through the game. The holder is looked up anew on each call, so loading does
 * nothing and the enumeration text is empty while there is no game or it has no holder.
 */
#include "Libs/Engine/Script/ScriptSetup.h"

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cScriptSetupSlotA, cReferencedObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cScriptSetupSlotB, cReferencedObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cScriptSetupSlotC, cReferencedObject, NotCreatable)

namespace
{
tScriptSetupHolderMaker g_HolderMaker = nullptr;
} // namespace

tScriptSetupHolderMaker SetScriptSetupHolderMaker(tScriptSetupHolderMaker maker)
{
    // The old maker is returned so that a caller can put it back later.
    const tScriptSetupHolderMaker previous = g_HolderMaker;
    g_HolderMaker = maker;
    return previous;
}

cScriptSetupHolderSeam* MakeScriptSetupHolder()
{
    return g_HolderMaker != nullptr ? g_HolderMaker() : nullptr;
}

cScriptSetupHolderSeam* GetGameScriptSetupHolder()
{
    cGame* game = cGame::FindInstance();
    return game != nullptr ? game->GetScriptSetupHolderSeam() : nullptr;
}

void LoadGameScriptSetups()
{
    if (cScriptSetupHolderSeam* holder = GetGameScriptSetupHolder())
        holder->LoadAll();
}

cString GetScriptSetupEnumText()
{
    cScriptSetupHolderSeam* holder = GetGameScriptSetupHolder();
    return holder != nullptr ? holder->GetEnumText() : cString();
}
