// The army screen's two amount windows: cMultiMountWindow ("MultiMountWindow", seats and crews) and
// cMultiTransferWindow ("MultiTransferWindow", buying and selling, with the cost and the points after it).
// Opened for a template with a maximum, they keep the amount within 1..maximum (plus and minus with a
// repeat that speeds up while held, the wheel, typing) and hand it to cManagementDialog::MultiTransfer on
// Ok or Enter, 0 on Cancel; either way the army screen's next click is swallowed. Main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/Dialog/Dialog.h"

class cEntityBase;
class cManagementDialog;

// The typed amount: leading blanks, a sign, digits (anything else ends it; no digit is 0), held to the
// 32-bit range.
int32_t ParseAmountText(const cString& text);
// The amount held to 1..maximum.
int32_t ClampAmount(int64_t amount, int32_t maximum);
// The wheel's steps: the delta / 120, toward zero.
int32_t AmountWheelSteps(int32_t delta);
// The wait after the n-th repeat (n from 1): 0.5 / sqrt(n) seconds.
double AmountRepeatWait(int32_t n);

class cAmountWindowBase : public cDialog
{
public:
    static constexpr float kRepeatRate = 20.0f;
    static constexpr float kFirstRepeatWait = 0.5f;

    cAmountWindowBase(const cString& name, bool readsOnEditEnd);
    ~cAmountWindowBase() override;

    virtual void SetAmount(int32_t amount);
    int32_t GetAmount() const { return m_Amount; }
    int32_t GetMaximum() const { return m_Maximum; }
    bool IsRepeating() const { return m_RepeatStep != 0; }

    void OnFrame();
    void OnWheel();
    void OnAmountEntered();
    void OnAmountEdited() { ReadTyped(); }
    void OnPlusDown() { StartStep(1, true); }
    void OnPlusDouble() { StartStep(1, false); }
    void OnMinusDown() { StartStep(-1, true); }
    void OnMinusDouble() { StartStep(-1, false); }
    void OnStepUp();
    void OnOk();
    void OnMax() { SetAmount(m_Maximum); }
    void OnCancel();
    void Repeat(float elapsed);
    // The wheel's turn (delta in 120ths of a notch).
    void TurnWheel(int32_t delta);

protected:
    void Begin(cManagementDialog* owner, cEntityBase* base, int32_t maximum);
    void ReadTyped();
    void StartStep(int32_t step, bool repeat);
    void StopRepeat();
    void Finish(int32_t amount);

    cManagementDialog* m_Owner = nullptr;
    int32_t m_Maximum = 1;
    int32_t m_Amount = 1;
    int32_t m_RepeatStep = 0;
    int32_t m_RepeatCount = 1;
    float m_RepeatDelay = 0.0f;
};

class cMultiMountWindow : public cAmountWindowBase
{
public:
    QV_DECLARE_DESCRIPTOR(cMultiMountWindow)

    explicit cMultiMountWindow(const cString& name);
    void Open(cManagementDialog* owner, cEntityBase* base, int32_t maximum);
};

class cMultiTransferWindow : public cAmountWindowBase
{
public:
    QV_DECLARE_DESCRIPTOR(cMultiTransferWindow)

    explicit cMultiTransferWindow(const cString& name);
    void Open(cManagementDialog* owner, cEntityBase* base, int32_t maximum, int32_t unitCost, int32_t sign, int32_t points);
    void SetAmount(int32_t amount) override;

private:
    int32_t m_UnitCost = 0;
    int32_t m_Sign = -1;
    int32_t m_Points = 0;
};

// The registry's amount window of the name, null without one.
cDialog* FindManagementAmountWindow(const char* name);
