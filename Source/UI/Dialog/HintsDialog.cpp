/*
 * Shows hint pages, grouped in categories read from a file, and pauses the game while they are
 * open. The state is the pair m_CurrentCategory and m_CurrentHint: SelectHint, the category list
 * and the Previous and Next buttons change it, and Refresh redraws the widgets from it. The texts
 * are not in the file; their ids are built from the category and hint names. ShowHint is the way
 * in for a particular hint, either redrawing the open dialog or activating its screen. OnClose
 * undoes the pause and the background that Refresh sets, except in one game state.
 */
#include "Source/UI/Dialog/HintsDialog.h"

#include <cstdio>
#include <string>

#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"

QV_DEFINE_DESCRIPTOR(cHintsDialog, cReferencedObject, NotCreatable)

namespace
{
// In this game state OnClose leaves the pause and the background as they are.
constexpr int32_t kHintsFullScreenState = 4;
constexpr int32_t kHintsCheckPressed = 5;

// Changes only the letters a to z, whatever the locale; digits, underscores and other bytes pass
// through.
cString HintsUpper(const cString& name)
{
    std::string text(name.GetText());
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return cString(text.c_str());
}

// Wraps a text id in the same "#i...#" form that HintTitleLine writes out: HINTS_COMBAT becomes
// "#iHINTS_COMBAT#".
cString HintsTag(const cString& id) { return cString("#i") + id + "#"; }

void SetHintsText(cVitrelWidget* widget, const cString& text)
{
    if (auto* shown = dynamic_cast<cVitrelText*>(widget))
        shown->SetText(cWString(text.GetText()));
}
} // namespace

// Each top-level section becomes a category and each section inside it a hint page, both in file
// order. The result is all or nothing: on false the array is empty.
bool ReadHintsFile(const cString& file, tArray<sHintCategory>& categories)
{
    categories.SetCount(0);
    if (!FileExists(file))
        return false;
    try
    {
        cInfFile hints(file);
        cInfSection& root = hints.GetRoot();
        for (int32_t i = 0; i < root.GetSectionCount(); ++i)
        {
            cInfSection* section = root.GetSection(i);
            if (section == nullptr)
                continue;
            sHintCategory category;
            category.Name = section->Name;
            for (int32_t j = 0; j < section->GetSectionCount(); ++j)
            {
                cInfSection* child = section->GetSection(j);
                if (child == nullptr)
                    continue;
                sHintPage page;
                page.Name = child->Name;
                cInfEntry* image = child->FindEntry(cString("Image"));
                // The picture is optional. Without an "Image" entry, or with one that has no
                // value, page.Image stays empty and Refresh uses the text-only layout.
                if (image != nullptr && image->GetValueCount() > 0)
                    page.Image = image->GetValue(0).Text;
                category.Hints.Add(page);
            }
            categories.Add(category);
        }
        return true;
    }
    catch (cException* refusal)
    {
        // The exception arrives as a pointer, so the handler has to delete it.
        delete refusal;
        // Drops the categories added before the failure, so that a half-read file is not shown.
        categories.SetCount(0);
        return false;
    }
}

cString HintCategoryTextId(const cString& category) { return cString("HINTS_") + HintsUpper(category); }

cString HintTextId(const cString& category, const cString& hint) { return HintCategoryTextId(category) + "_" + HintsUpper(hint); }

// For category "Combat", hint "Aim", position 2 of 5, the line is "#iHINTS_COMBAT_AIM_NAME#
// (#iHINTS_COMBAT# 2/5)". The position counts from 1, so callers add one to the index.
cString HintTitleLine(const cString& category, const cString& hint, int32_t position, int32_t count)
{
    char numbers[32];
    std::snprintf(numbers, sizeof(numbers), " %d/%d)", int(position), int(count));
    return cString("#i") + HintTextId(category, hint) + "_NAME# (#i" + HintCategoryTextId(category) + "#" + numbers;
}

cHintsDialog::cHintsDialog(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cHintsDialog::OnShown>(kDialogShown);
    AddWidgetHandler<&cHintsDialog::OnCategorySelected>("Categories", kDialogValueChanged);
    AddWidgetHandler<&cHintsDialog::OnNeverAgain>("NeverAgain", kHintsCheckPressed);
    AddWidgetHandler<&cHintsDialog::OnPrevious>("Previous", kDialogLeftPressed);
    AddWidgetHandler<&cHintsDialog::OnNext>("Next", kDialogLeftPressed);
    AddWidgetHandler<&cHintsDialog::OnClose>("Close", kDialogLeftPressed);
    AddShortcutHandler<&cHintsDialog::OnClose>("Close");
    // Remembers where the marker stands for row 0, before anything moves it. MoveSelection
    // measures from this point each time, so moves do not add up.
    if (cVitrelWidget* selection = FindWidget("Selection"))
        m_SelectionOrigin = tVec2{selection->GetLeft(), selection->GetTop()};
    LoadHints();
    SetHintWindow(this);
}

cHintsDialog::~cHintsDialog()
{
    // Another dialog may have registered itself since; its entry must survive the end of this one.
    if (GetHintWindow() == this)
        SetHintWindow(nullptr);
}

void cHintsDialog::LoadHints()
{
    // The result needs no check: a failed read leaves m_Categories empty, and the list and Refresh
    // cope with that.
    ReadHintsFile(cString(kHintsFile), m_Categories);
    if (auto* list = dynamic_cast<cVitrelListBox*>(FindWidget("Categories")))
    {
        list->Clear();
        // Rows are added in category order, which lets the list cursor and m_CurrentCategory stand
        // for the same index.
        for (int32_t i = 0; i < m_Categories.GetCount(); ++i)
            list->AddItem(HintsTag(HintCategoryTextId(m_Categories[i].Name)), uint32_t(i));
    }
    m_CurrentCategory = 0;
    m_CurrentHint = 0;
}

int32_t cHintsDialog::HintsInCategory() const
{
    // Gives 0 when no category was loaded, where index 0 would already be past the end. The
    // methods that set m_CurrentCategory keep it from being negative.
    return m_CurrentCategory < m_Categories.GetCount() ? m_Categories[m_CurrentCategory].Hints.GetCount() : 0;
}

void cHintsDialog::SelectHint(const cString& category, const cString& hint)
{
    // Names that are not found fall back to the start: an unknown category gives the first hint of
    // the first category, an unknown hint the first one of its category.
    m_CurrentCategory = 0;
    m_CurrentHint = 0;
    for (int32_t i = 0; i < m_Categories.GetCount(); ++i)
        if (m_Categories[i].Name == category)
        {
            m_CurrentCategory = i;
            const tArray<sHintPage>& hints = m_Categories[i].Hints;
            for (int32_t j = 0; j < hints.GetCount(); ++j)
                if (hints[j].Name == hint)
                {
                    m_CurrentHint = j;
                    break;
                }
            break;
        }
    if (auto* list = dynamic_cast<cVitrelListBox*>(FindWidget("Categories")))
        list->SetCursor(m_CurrentCategory);
    MoveSelection();
}

void cHintsDialog::ShowHint(const cString& category, const cString& hint)
{
    // The selection comes first, because both ways of showing the dialog draw from the current
    // indices.
    SelectHint(category, hint);
    // Already open, the screen hears no activation: the new hint shows at once.
    if (IsShown())
        Refresh();
    else if (cVitrelScreen* screen = GetScreen())
        screen->ActivateScreen();
}

void cHintsDialog::MoveSelection()
{
    auto* list = dynamic_cast<cVitrelListBox*>(FindWidget("Categories"));
    auto* selection = dynamic_cast<cVitrelImage*>(FindWidget("Selection"));
    // Without the list box the row height is 0 and the marker stays at its origin. With an origin
    // of 100 and rows 20 high, category 3 puts it at 160.
    const float row = list != nullptr ? list->GetRowHeight() : 0.0f;
    if (selection != nullptr)
        selection->SetWidgetPos(m_SelectionOrigin.x, m_SelectionOrigin.y + float(m_CurrentCategory) * row);
    else if (cVitrelWidget* widget = FindWidget("Selection"))
        widget->SetRect(m_SelectionOrigin.x, m_SelectionOrigin.y + float(m_CurrentCategory) * row, widget->GetWidth(),
                        widget->GetHeight());
}

void cHintsDialog::OnShown() { Refresh(); }

void cHintsDialog::Refresh()
{
    // Each redraw asks for the pause again, while OnClose releases it once.
    cQVGame::GetInstance()->PauseForInterface(true);
    const int32_t count = HintsInCategory();
    // False for an empty file as well as for an empty category, so the page is not indexed in
    // either case.
    const bool hasHint = m_CurrentHint >= 0 && m_CurrentHint < count;
    const sHintPage* page = hasHint ? &m_Categories[m_CurrentCategory].Hints[m_CurrentHint] : nullptr;
    if (page != nullptr)
    {
        const cString& category = m_Categories[m_CurrentCategory].Name;
        SetHintsText(FindWidget("CategoryTitle"), HintTitleLine(category, page->Name, m_CurrentHint + 1, count));
        const cString text = HintsTag(HintTextId(category, page->Name));
        // Hints with a picture use the small text beside the image, the others the large text; one
        // of the two is hidden each time.
        const bool pictured = !page->Image.IsEmpty();
        ShowWidget("Image", pictured);
        ShowWidget("SmallText", pictured);
        ShowWidget("LargeText", !pictured);
        if (pictured)
        {
            if (auto* image = dynamic_cast<cVitrelImage*>(FindWidget("Image")))
                image->SetImageFile(page->Image);
            SetHintsText(FindWidget("SmallText"), text);
        }
        else
            SetHintsText(FindWidget("LargeText"), text);
    }
    else
    {
        // Nothing to show: no title, no picture, an empty text.
        SetHintsText(FindWidget("CategoryTitle"), cString());
        ShowWidget("Image", false);
        ShowWidget("SmallText", false);
        ShowWidget("LargeText", true);
        SetHintsText(FindWidget("LargeText"), cString());
    }
    // With one hint or none there is nothing to page to.
    ShowWidget("Previous", count > 1);
    ShowWidget("Next", count > 1);
    // The box is the reverse of the stored value: a stored 0 means no hints and shows as ticked.
    if (auto* check = dynamic_cast<cVitrelCheckBox*>(FindWidget("NeverAgain")))
        check->SetChecked(ReadProfileInt(ProfileKeys::kHints) == 0);
    ShowScreen("InGameMenuBackground");
}

void cHintsDialog::OnCategorySelected()
{
    auto* list = dynamic_cast<cVitrelListBox*>(FindWidget("Categories"));
    const int32_t row = list != nullptr ? list->GetCursor() : 0;
    // A missing list or a cursor outside the categories selects category 0. The hint restarts at 0
    // because the old index belongs to another category.
    m_CurrentCategory = row >= 0 && row < m_Categories.GetCount() ? row : 0;
    m_CurrentHint = 0;
    MoveSelection();
    Refresh();
}

void cHintsDialog::OnPrevious()
{
    const int32_t count = HintsInCategory();
    if (count == 0)
        return;
    // Wraps round at the start: with 3 hints, index 0 goes to 2.
    m_CurrentHint = m_CurrentHint > 0 ? m_CurrentHint - 1 : count - 1;
    Refresh();
}

void cHintsDialog::OnNext()
{
    const int32_t count = HintsInCategory();
    if (count == 0)
        return;
    // Wraps round at the end: with 3 hints, index 2 goes to 0. The early return for an empty
    // category keeps the index from being moved when there is no page.
    m_CurrentHint = m_CurrentHint + 1 < count ? m_CurrentHint + 1 : 0;
    Refresh();
}

void cHintsDialog::OnNeverAgain()
{
    auto* check = dynamic_cast<cVitrelCheckBox*>(FindWidget("NeverAgain"));
    // Stores the reverse of the tick, matching how Refresh reads it, and does so at once, without
    // waiting for the dialog to close.
    if (check != nullptr)
        WriteProfileInt(ProfileKeys::kHints, check->IsChecked() ? 0 : 1);
}

void cHintsDialog::OnClose()
{
    CloseDialog();
    cQVGame* game = cQVGame::GetInstance();
    // The dialog itself is closed by now; only the release of the pause and the hiding of the
    // background are skipped.
    if (game->GetGameState() == kHintsFullScreenState)
        return;
    game->PauseForInterface(false);
    HideScreen("InGameMenuBackground");
}
