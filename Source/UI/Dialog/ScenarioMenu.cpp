/*
 * Lists the levels that the player's progress word permits and starts the chosen one. BuildList
 * filters the items file, reads a title and description for each level that passes, and appends to
 * m_Items and the list box, whose indexes must stay equal. It runs in the constructor and on each
 * showing, so scenarios unlocked in between are added at the end. Update runs before drawing and
 * makes text, picture and marker follow the list's cursor; StartGame turns the cursor's row into a
 * game mode.
 */
#include "Source/UI/Dialog/ScenarioMenu.h"

#include <cmath>

#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/LevelDescription.h"

namespace
{
constexpr const char* kScenarioDebugSection = "debug/";
constexpr const char* kScenarioDebugKey = "FoldenWicker";

bool ScenarioDebugListing()
{
    auto* setting = dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(kScenarioDebugSection, kScenarioDebugKey));
    // A setting that is absent or not a number counts as off; any value other than 0 turns the
    // full listing on.
    return setting != nullptr && setting->GetValue() != 0.0f;
}

std::vector<tScenarioEntry> ScenarioEntriesOf(cInfFile& file)
{
    std::vector<tScenarioEntry> entries;
    cInfSection* section = file.GetRoot().FindSection("ScenarioItems");
    if (section == nullptr)
        return entries;
    for (int32_t i = 0; i < section->GetEntryCount(); ++i)
    {
        // The index counts entries of other names too, and it later selects the unlock bit. With
        // one other entry followed by two Items, the Items get 1 and 2; an entry inserted ahead of
        // them would shift their bits.
        const cInfEntry* entry = section->GetEntry(i);
        if (entry != nullptr && entry->Name == cString("Item"))
            entries.push_back({i, entry->GetValue(0).Text,
                               entry->GetValueCount() > 1 && entry->GetValue(1).Text.CompareNoCase("Open") == 0});
    }
    return entries;
}

std::vector<tScenarioEntry> ReadScenarioEntries()
{
    if (!FileExists(cString(kScenarioItemsPath)))
        return {};
    try
    {
        cInfFile file{cString(kScenarioItemsPath)};
        return ScenarioEntriesOf(file);
    }
    catch (cException* error)
    {
        // A damaged file lists nothing; the menu still opens.
        delete error;
        return {};
    }
}

void CheckScenarioDifficulty(cDialog& dialog, const char* widget, bool checked)
{
    if (auto* radio = dynamic_cast<cVitrelRadioButton*>(dialog.FindWidget(widget)))
        radio->SetChecked(checked);
}

void SetScenarioDifficulty(int32_t difficulty)
{
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetDifficulty(difficulty);
}
} // namespace

std::vector<tScenarioEntry> ParseScenarioItems(const cString& name, const cString& content)
{
    try
    {
        cInfFile file(name, content);
        return ScenarioEntriesOf(file);
    }
    catch (cException* error)
    {
        delete error;
        return {};
    }
}

cScenarioMenu::cScenarioMenu(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cScenarioMenu::OnShow>(kDialogShown);
    AddScreenHandler<&cDialog::NotifyWidgetsOfLeave>(kDialogLeft);
    AddScreenHandler<&cScenarioMenu::Update>(kDialogBeforeDraw);
    AddWidgetHandler<&cScenarioMenu::OnEasy>("DifficultyEasy", kDialogLeftPressed);
    AddWidgetHandler<&cScenarioMenu::OnNormal>("DifficultyNormal", kDialogLeftPressed);
    AddWidgetHandler<&cScenarioMenu::OnHard>("DifficultyHard", kDialogLeftPressed);
    AddWidgetHandler<&cScenarioMenu::StartGame>("List", kVitrelListDoubleClicked);
    AddWidgetHandler<&cScenarioMenu::StartGame>("StartGame", kDialogLeftPressed);
    AddShortcutHandler<&cScenarioMenu::StartGame>("Start");
    AddWidgetHandler<&cScenarioMenu::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cScenarioMenu::OnBack>("Back");
    if (auto* marker = dynamic_cast<cVitrelImage*>(FindWidget("Selection")))
    {
        m_MarkerX = marker->GetImagePos().x;
        m_MarkerY = marker->GetImagePos().y;
    }
    if (auto* list = dynamic_cast<cVitrelListBox*>(FindWidget("List")))
        list->SetCursor(0);
    if (auto* bar = dynamic_cast<cVitrelScrollBar*>(FindWidget("ListScrollBar")))
        bar->SetValue(0.0f);
    BuildList();
}

// The numbers 0, 1 and 2 must match those OnShow tests when it sets the radio buttons.
void cScenarioMenu::OnEasy() { SetScenarioDifficulty(0); }
void cScenarioMenu::OnNormal() { SetScenarioDifficulty(1); }
void cScenarioMenu::OnHard() { SetScenarioDifficulty(2); }

void cScenarioMenu::BuildList()
{
    const uint32_t unlocked = ReadProgressFlags();
    const bool all = ScenarioDebugListing();
    auto* list = dynamic_cast<cVitrelListBox*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString("List")) : nullptr);
    for (const tScenarioEntry& entry : ReadScenarioEntries())
    {
        // An item passes if the debug listing is on, it is marked open, or its progress bit is
        // set. Entry 35 uses bit 35 % 32 = 3 and so shares it with entry 3; the modulo keeps the
        // shift within the word.
        if (!all && !entry.Open && (unlocked & (1u << uint32_t(entry.Entry % 32))) == 0)
            continue;
        const cString desc = "levels/" + entry.Level + ".desc";
        cString name = ReadDescValue(desc, cString("Name"));
        if (name.IsEmpty())
            name = GetFileTitle(desc);
        cString description = ReadDescValue(desc, cString("Description"));
        if (description.IsEmpty())
            description = kNoScenarioDescription;
        // BuildList runs repeatedly without clearing, so names already listed are skipped. The
        // first item with a name wins; a second level under the same name gets no row.
        bool listed = false;
        for (const tScenarioItem& item : m_Items)
            listed = listed || item.Name == name;
        if (listed)
            continue;
        // Stored before the row is added, so its index is the size less 1: the third item gets 2.
        m_Items.push_back({entry.Level, name, description});
        if (list != nullptr)
            list->AddItem(name, uint32_t(m_Items.size() - 1));
    }
}

void cScenarioMenu::OnShow()
{
    BuildList();
    cQVGame* game = cQVGame::FindInstance();
    // Without a game the value is -1, and outside 0 to 2 the radio buttons keep their state.
    // Inside that range one is checked and the other two are cleared.
    const int32_t difficulty = game != nullptr ? game->GetDifficulty() : -1;
    if (difficulty >= 0 && difficulty <= 2)
    {
        CheckScenarioDifficulty(*this, "DifficultyEasy", difficulty == 0);
        CheckScenarioDifficulty(*this, "DifficultyNormal", difficulty == 1);
        CheckScenarioDifficulty(*this, "DifficultyHard", difficulty == 2);
    }
    // Update loads a picture only when the selection changes, so a repeated showing with the same
    // row selected depends on this load.
    if (m_ShownIndex >= 0 && size_t(m_ShownIndex) < m_Items.size())
        ShowPictureFile(dynamic_cast<cVitrelImage*>(FindWidget("Image")),
                        "levels/" + m_Items[size_t(m_ShownIndex)].Level + "_scen.tga");
}

void cScenarioMenu::Update()
{
    auto* list = dynamic_cast<cVitrelListBox*>(FindWidget("List"));
    if (list == nullptr || list->GetItemCount() == 0 || m_Items.empty())
    {
        ShowWidget("Selection", false);
        ShowWidget("Image", false);
        return;
    }
    const int32_t selected = list->GetCursor();
    // m_ShownIndex starts at -1, so the first valid cursor counts as a change. A cursor outside
    // the items leaves the last shown scenario in place.
    if (selected != m_ShownIndex && selected >= 0 && size_t(selected) < m_Items.size())
    {
        m_ShownIndex = selected;
        const tScenarioItem& item = m_Items[size_t(selected)];
        if (auto* text = dynamic_cast<cVitrelText*>(FindWidget("Description")))
            text->SetText(cWString(item.Description.GetText()));
        ShowWidget("Image", true);
        ShowPictureFile(dynamic_cast<cVitrelImage*>(FindWidget("Image")), "levels/" + item.Level + "_scen.tga");
    }
    auto* bar = dynamic_cast<cVitrelScrollBar*>(FindWidget("ListScrollBar"));
    const int32_t top = bar != nullptr ? int32_t(bar->GetValue() + 0.5f) : list->GetTopLine();
    const int32_t row = m_ShownIndex - top;
    auto* marker = dynamic_cast<cVitrelImage*>(FindWidget("Selection"));
    if (marker == nullptr)
        return;
    if (row >= 0 && row < list->GetVisibleLines())
    {
        ShowWidget("Selection", true);
        marker->SetWidgetPos(m_MarkerX, m_MarkerY + float(row) * list->GetRowHeight());
    }
    else
        ShowWidget("Selection", false);
}

void cScenarioMenu::StartGame()
{
    auto* list = dynamic_cast<cVitrelListBox*>(FindWidget("List"));
    // Nothing starts until Update has shown a scenario. The level is then taken from the cursor,
    // which may have moved since and is therefore checked again.
    if (m_ShownIndex < 0 || list == nullptr)
        return;
    const int32_t selected = list->GetCursor();
    if (selected < 0 || size_t(selected) >= m_Items.size())
        return;
    CloseDialog();
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetGameMode(new cScenario("levels/" + m_Items[size_t(selected)].Level + ".level"));
    ShowScreen("Diary");
}
