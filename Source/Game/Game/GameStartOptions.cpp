/*
 * Keeps one unowned pointer to the published options; nothing here copies or deletes them.
 */
#include "Source/Game/Game/GameStartOptions.h"

namespace
{
cGameStartOptions* g_StartOptions = nullptr;
} // namespace

cGameStartOptions* GetGameStartOptions()
{
    return g_StartOptions;
}

void SetGameStartOptions(cGameStartOptions* options)
{
    g_StartOptions = options;
}
