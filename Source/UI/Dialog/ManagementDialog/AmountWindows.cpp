/*
 * Lets the player choose a number from 1 to a maximum and hands it back to the army screen. An
 * Open call sets the bounds through Begin, sets the amount to 1 and shows the window. Buttons,
 * wheel and typing all arrive at the virtual SetAmount, which keeps m_Amount, the edit field and,
 * when buying or selling, the cost texts in step. Ok, Enter and Cancel all leave through Finish,
 * which stops the repeat timer before it closes the window and reports.
 */
#include "Source/UI/Dialog/ManagementDialog/AmountWindows.h"

#include <cmath>
#include <limits>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Missions/Management.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

QV_DEFINE_DESCRIPTOR(cMultiMountWindow, cDialog, NotCreatable)
QV_DEFINE_DESCRIPTOR(cMultiTransferWindow, cDialog, NotCreatable)

namespace
{
constexpr int32_t kAmountWheelEvent = 3;
constexpr int32_t kAmountButtonUp = 12;
constexpr int32_t kAmountDoubleClick = 17;
constexpr int32_t kAmountEditEnded = 34;

// Takes 64 bits because a cost times an amount can pass the 32-bit range. A missing widget, or one
// that is not a text, is skipped.
void SetAmountText(cDialog& window, const char* widget, int64_t value)
{
    if (auto* text = dynamic_cast<cVitrelText*>(window.FindWidget(widget)))
    {
        cString shown;
        shown.Format("%lld", static_cast<long long>(value));
        text->SetText(cWString(shown.GetText()));
    }
}
} // namespace

int32_t ParseAmountText(const cString& text)
{
    const char* at = text.GetText();
    while (*at == ' ' || *at == '\t')
        ++at;
    bool negative = false;
    if (*at == '+' || *at == '-')
        negative = *at++ == '-';
    int64_t value = 0;
    // The value is held at 2147483648, one above the largest int32_t, so a long row of digits
    // cannot overflow and the lowest negative number still fits. "99999999999" is held there and
    // then clamped to 2147483647; " -12x" gives -12.
    for (; *at >= '0' && *at <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (*at - '0'), int64_t(std::numeric_limits<int32_t>::max()) + 1);
    value = negative ? -value : value;
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t ClampAmount(int64_t amount, int32_t maximum)
{
    // A maximum below 1 counts as 1, so the bounds never cross: amount 15 with maximum 8 gives 8,
    // amount 0 with maximum 0 gives 1.
    return int32_t(std::max<int64_t>(1, std::min<int64_t>(amount, std::max(1, maximum))));
}

// The rest is dropped, not carried to the next turn: 300 gives 2 steps, -100 gives none.
int32_t AmountWheelSteps(int32_t delta) { return delta / 120; }

// The wait is 0.5 s for n = 1, 0.25 s for 4 and 0.1 s for 25; the lower limit on n prevents a
// division by zero.
double AmountRepeatWait(int32_t n) { return std::sqrt(0.25 / double(std::max(1, n))); }

cDialog* FindManagementAmountWindow(const char* name)
{
    cScreenRegistry* registry = FrontEndRegistry();
    return registry != nullptr ? registry->GetReference(name) : nullptr;
}

cAmountWindowBase::cAmountWindowBase(const cString& name, bool readsOnEditEnd) : cDialog(name)
{
    AddScreenHandler<&cAmountWindowBase::OnFrame>(kDialogBeforeDraw);
    AddScreenHandler<&cAmountWindowBase::OnWheel>(kAmountWheelEvent);
    AddWidgetHandler<&cAmountWindowBase::OnAmountEntered>("Amount", kDialogValueChanged);
    // With this flag the amount, and so the cost shown, is renewed as soon as editing ends;
    // without it the next OnFrame reads the field.
    if (readsOnEditEnd)
        AddWidgetHandler<&cAmountWindowBase::OnAmountEdited>("Amount", kAmountEditEnded);
    AddWidgetHandler<&cAmountWindowBase::OnPlusDown>("AmountPlus", kDialogLeftPressed);
    AddWidgetHandler<&cAmountWindowBase::OnPlusDouble>("AmountPlus", kAmountDoubleClick);
    AddWidgetHandler<&cAmountWindowBase::OnMinusDown>("AmountMinus", kDialogLeftPressed);
    AddWidgetHandler<&cAmountWindowBase::OnMinusDouble>("AmountMinus", kAmountDoubleClick);
    AddWidgetHandler<&cAmountWindowBase::OnStepUp>("AmountPlus", kAmountButtonUp);
    AddWidgetHandler<&cAmountWindowBase::OnStepUp>("AmountMinus", kAmountButtonUp);
    AddWidgetHandler<&cAmountWindowBase::OnOk>("Ok", kDialogLeftPressed);
    AddShortcutHandler<&cAmountWindowBase::OnOk>("Ok");
    AddWidgetHandler<&cAmountWindowBase::OnMax>("Max", kDialogLeftPressed);
    AddWidgetHandler<&cAmountWindowBase::OnCancel>("Cancel", kDialogLeftPressed);
    AddShortcutHandler<&cAmountWindowBase::OnCancel>("Cancel");
}

// The timer holds a pointer to this window, so it must be removed before the window is gone.
cAmountWindowBase::~cAmountWindowBase() { StopRepeat(); }

// Does not check the bounds; callers pass an amount already held to them.
void cAmountWindowBase::SetAmount(int32_t amount)
{
    m_Amount = amount;
    if (auto* field = dynamic_cast<cVitrelEditField*>(FindWidget("Amount")))
    {
        cString shown;
        shown.Format("%d", int(amount));
        field->SetWidgetText(shown);
    }
}

void cAmountWindowBase::Begin(cManagementDialog* owner, cEntityBase* base, int32_t maximum)
{
    // A window opened again while a button's repeat still runs must not go on counting under the
    // new maximum.
    StopRepeat();
    m_Owner = owner;
    m_Maximum = std::max(1, maximum);
    if (auto* name = dynamic_cast<cVitrelText*>(FindWidget("Name")))
        name->SetText(cWString(base != nullptr ? base->GetName().GetText() : ""));
    const auto* management =
        base != nullptr ? static_cast<const cManagementBase*>(base->FindComponentBase(cManagementBase::GetClassDescriptor())) : nullptr;
    // The picture is hidden for a template without a management part, so the previous template's
    // picture does not stay.
    auto* image = dynamic_cast<cVitrelImage*>(FindWidget("Image"));
    if (image != nullptr)
    {
        image->Show(management != nullptr);
        if (management != nullptr)
            image->SetImageTexture(tRefPtr<cTTexture>(management->GetPictureTexture()));
    }
}

void cAmountWindowBase::ReadTyped()
{
    auto* field = dynamic_cast<cVitrelEditField*>(FindWidget("Amount"));
    // The clamped number is written back into the field: with maximum 8, "50" turns into 8 and
    // "abc" into 1. Without a field the current amount is kept.
    SetAmount(ClampAmount(field != nullptr ? ParseAmountText(field->GetText()) : m_Amount, m_Maximum));
}

void cAmountWindowBase::OnFrame()
{
    auto* field = dynamic_cast<cVitrelEditField*>(FindWidget("Amount"));
    // Left alone during editing, since an emptied field would be rewritten to 1 before the player
    // could type the next digit.
    if (field == nullptr || !field->IsEditing())
        ReadTyped();
}

void cAmountWindowBase::OnWheel()
{
    IInputQuery* input = GetInputQuery();
    if (input != nullptr)
        TurnWheel(input->Wheel());
}

void cAmountWindowBase::TurnWheel(int32_t delta)
{
    const int32_t steps = AmountWheelSteps(delta);
    // Goes one step at a time and stops at the bound: from 3, a delta of -360 asks for three steps
    // down but ends at 1 after two.
    for (int32_t i = 0; i < steps && m_Amount < m_Maximum; ++i)
        SetAmount(m_Amount + 1);
    for (int32_t i = 0; i > steps && m_Amount > 1; --i)
        SetAmount(m_Amount - 1);
}

void cAmountWindowBase::OnAmountEntered()
{
    ReadTyped();
    if (IsShown())
        Finish(m_Amount);
}

void cAmountWindowBase::StartStep(int32_t step, bool repeat)
{
    // At the bound there is neither a step nor a timer, so holding the button there starts
    // nothing.
    if ((step > 0 && m_Amount >= m_Maximum) || (step < 0 && m_Amount <= 1))
        return;
    SetAmount(m_Amount + step);
    if (!repeat)
        return;
    // Ends an earlier repeat first, so only one timer is registered; it also clears m_RepeatStep,
    // so it must come before the new value is set.
    StopRepeat();
    m_RepeatStep = step;
    m_RepeatCount = 1;
    m_RepeatDelay = kFirstRepeatWait;
    GetTimeManager()->AddTimer(kAnimLogicDomain, kRepeatRate, 0, this, &cAmountWindowBase::Repeat);
}

void cAmountWindowBase::StopRepeat()
{
    // A step other than 0 means the timer is registered, which makes this call harmless when
    // nothing repeats.
    if (m_RepeatStep == 0)
        return;
    m_RepeatStep = 0;
    GetTimeManager()->RemoveTimer(this, &cAmountWindowBase::Repeat);
}

void cAmountWindowBase::OnStepUp() { StopRepeat(); }

void cAmountWindowBase::Repeat(float elapsed)
{
    if (m_RepeatStep == 0)
        return;
    m_RepeatDelay -= elapsed;
    // A long frame takes several steps; the bounds hold after them, and the count stops where the bound is.
    int64_t amount = m_Amount;
    // With 0.05 s left and 0.6 s elapsed, the delay is -0.55: one step adds 0.5, a second adds
    // about 0.354, and the loop ends after two. The amount may go one past a bound, which ends the
    // loop; ClampAmount below brings it back.
    while (m_RepeatDelay < 0.0f && amount >= 1 && amount <= m_Maximum)
    {
        amount += m_RepeatStep;
        m_RepeatDelay += float(AmountRepeatWait(m_RepeatCount));
        ++m_RepeatCount;
    }
    // Time still owed at a bound is dropped, so it does not pile up over later calls.
    if (m_RepeatDelay < 0.0f)
        m_RepeatDelay = 0.0f;
    SetAmount(ClampAmount(amount, m_Maximum));
}

void cAmountWindowBase::OnOk()
{
    if (!IsShown())
        return;
    ReadTyped();
    Finish(m_Amount);
}

// 0 lies outside 1..maximum, so the army screen can tell a cancel from any chosen amount.
void cAmountWindowBase::OnCancel() { Finish(0); }

void cAmountWindowBase::Finish(int32_t amount)
{
    StopRepeat();
    CloseDialog();
    cManagementDialog* owner = m_Owner;
    // A window that was given no owner finds the army screen by name; if that fails too, the
    // window is closed and the amount is dropped.
    if (owner == nullptr)
    {
        cScreenRegistry* registry = FrontEndRegistry();
        owner = dynamic_cast<cManagementDialog*>(registry != nullptr ? registry->GetReference("Management") : nullptr);
    }
    if (owner == nullptr)
        return;
    owner->MultiTransfer(amount);
    owner->SetFrameFlag(1);
}

cMultiMountWindow::cMultiMountWindow(const cString& name) : cAmountWindowBase(name, false) {}

void cMultiMountWindow::Open(cManagementDialog* owner, cEntityBase* base, int32_t maximum)
{
    Begin(owner, base, maximum);
    SetAmount(1);
    ShowScreen(GetScreenName().GetText());
}

cMultiTransferWindow::cMultiTransferWindow(const cString& name) : cAmountWindowBase(name, true) {}

void cMultiTransferWindow::Open(cManagementDialog* owner, cEntityBase* base, int32_t maximum, int32_t unitCost,
                                int32_t sign, int32_t points)
{
    // Cost, sign and points must be set before SetAmount, which computes both texts from them;
    // otherwise the previous template's prices would show.
    m_UnitCost = unitCost;
    m_Sign = sign;
    m_Points = points;
    Begin(owner, base, maximum);
    SetAmount(1);
    ShowScreen(GetScreenName().GetText());
}

void cMultiTransferWindow::SetAmount(int32_t amount)
{
    cAmountWindowBase::SetAmount(amount);
    SetAmountText(*this, "Cost", int64_t(m_UnitCost) * amount);
    // With cost 30, amount 4 and 200 points, sign -1 shows 80 and sign 1 shows 320. The first
    // factor is widened, so the whole product is computed in 64 bits.
    SetAmountText(*this, "MP", int64_t(m_Sign) * m_UnitCost * amount + m_Points);
}
