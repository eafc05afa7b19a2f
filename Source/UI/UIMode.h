// cUIMode: an interface mode (the in-game interface, the menus' screen registry). It owns a pointer
// manager and forwards its lifetime to it: Init, Activate and Deactivate (each once per change) and the
// per-frame Update. The interface root keeps at most one mode current. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"

class cPointer;
class cPointerManager;

class cUIMode : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUIMode)

    cUIMode() = default;
    ~cUIMode() override;
    cUIMode(const cUIMode&) = delete;
    cUIMode& operator=(const cUIMode&) = delete;

    virtual void Init();
    virtual void Shutdown() {}
    virtual void Activate();
    virtual void Deactivate();
    virtual void Notify(int32_t) {}
    virtual bool IsBusy() const { return m_Busy; }
    virtual cPointerManager* GetPointerManager() const { return m_PointerManager; }
    virtual cPointer* GetCurrentPointer() const;
    // Nothing without a pointer manager.
    virtual void SetCurrentPointer(cPointer* pointer);
    virtual void Update();
    // Spare slots kept in the class's interface: nothing calls them.
    virtual void SpareOperation1() {}
    virtual void SpareOperation2() {}

    bool IsActive() const { return m_Active; }

protected:
    // Owned from then on; the one held is deleted.
    void SetPointerManager(cPointerManager* manager);

private:
    cPointerManager* m_PointerManager = nullptr;
    bool m_Active = false;
    bool m_Busy = false;
};
