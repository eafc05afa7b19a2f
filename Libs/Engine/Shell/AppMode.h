// IAppMode: one way of running the program - 0 the game, 1 the level editor, 2 the special-effect editor. The
// application object (Application.h) keeps the modes in its table, starts a mode the first time it is entered,
// enters and leaves it when the current mode changes and stops it at shut-down. The two marks belong to the mode;
// only the application object and the program's mode registration (which starts the game mode itself) write them.
// Main thread only.
#pragma once

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class IAppMode : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(IAppMode)

    // Draws the mode's viewports for this frame.
    virtual void Render() = 0;
    // The mode's work for this frame.
    virtual void Frame() = 0;
    // Ignores the name.
    virtual void Enter(const cString& name);
    virtual void Leave() = 0;
    // Called once, before the first Enter.
    virtual void Start() = 0;
    // Called at shut-down when the mode was started.
    virtual void Stop() = 0;

    bool IsStarted() const { return m_Started; }
    void SetStarted(bool started) { m_Started = started; }
    bool IsEntered() const { return m_Entered; }
    void SetEntered(bool entered) { m_Entered = entered; }

private:
    bool m_Started = false;
    bool m_Entered = false;
};
