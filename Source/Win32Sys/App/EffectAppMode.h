// cEffectAppMode: the special-effect editor as application mode 2, the least stand-in until the effect editor
// arrives: it keeps how often it was entered and left and draws nothing. One instance, made on first use; its
// deletion is entered in the exit list. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Shell/AppMode.h"

class cEffectAppMode : public IAppMode
{
public:
    static cEffectAppMode* GetInstance();

    void Render() override {}
    void Frame() override {}
    void Enter(const cString& name) override
    {
        IAppMode::Enter(name);
        ++m_Entered;
    }
    void Leave() override { ++m_Left; }
    void Start() override {}
    void Stop() override {}

    int32_t GetEnterCount() const { return m_Entered; }
    int32_t GetLeaveCount() const { return m_Left; }

private:
    int32_t m_Entered = 0;
    int32_t m_Left = 0;
};
