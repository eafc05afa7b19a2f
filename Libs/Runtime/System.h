// An engine system: a process-wide service (the clock, the input dispatcher) that the application shell
// initialises, updates once per frame and shuts down without knowing its type. A system is a static
// object that enters itself in the system list from its own constructor (SystemList.h).
#pragma once

#include "Libs/Runtime/String.h"

class cSystem
{
  public:
    virtual ~cSystem();
    virtual void Init();
    virtual void Shutdown();
    virtual void Update();
    // Lower priorities run first in every pass.
    virtual float GetPriority() const;
    virtual cString GetName() const = 0;
};
