/*
 * Publishes one process-wide hooks object: the newest constructed wins, and destroying an older
 * one leaves it published.
 */
#include "Libs/Engine/Shell/ApplicationHooks.h"

namespace
{
cApplicationHooks* g_ApplicationHooks = nullptr;
}

cApplicationHooks::cApplicationHooks() { g_ApplicationHooks = this; }

cApplicationHooks::~cApplicationHooks()
{
    if (g_ApplicationHooks == this)
        g_ApplicationHooks = nullptr;
}

cApplicationHooks* GetApplicationHooks() { return g_ApplicationHooks; }
