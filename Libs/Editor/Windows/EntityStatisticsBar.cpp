/*
 * Builds the statistics bar, measures each entity's model and sorts the resulting rows. Create
 * registers the dialog template if needed, binds the list and connects header clicks to Sort; the
 * button reaches Refresh through OnCommand. Refresh has Measure fill one heap record per entity
 * and gives the row that record's address as item data, which is what Sort later compares. Rows
 * must therefore never outlive the records in m_Records.
 */
#include "Libs/Editor/Windows/EntityStatisticsBar.h"

#include <cstring>
#include <string>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Ui/Docking.h"

Platform::DialogTemplate MakeEntityStatisticsDialogTemplate()
{
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStyleChild;
    dialog.rect = {0, 0, 253, 251};
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    Platform::DialogControlTemplate list;
    list.className = "SysListView32";
    list.id = kEntityStatisticsListId;
    // Rectangles are left, top, right, bottom, hence the sums: the list ends at 7 + 206 = 213, 6
    // units above the button's top at 219.
    list.rect = {7, 7, 7 + 239, 7 + 206};
    list.style = Platform::kStyleVisible;
    dialog.controls.push_back(list);
    Platform::DialogControlTemplate refresh;
    refresh.className = "Button";
    refresh.id = kEntityStatisticsRefreshId;
    refresh.text = "Refresh";
    refresh.rect = {7, 219, 7 + 70, 219 + 14};
    refresh.style = Platform::kStyleVisible;
    dialog.controls.push_back(refresh);
    return dialog;
}

cEntityStatisticsBar::~cEntityStatisticsBar()
{
    // The rows point at the records: the rows go first.
    m_List.DeleteAllItems();
}

bool cEntityStatisticsBar::Create(Platform::WindowObject* parent)
{
    m_SizeDockStyle = kEntityStatisticsSizeDockStyle;
    Platform::ResourceSet& resources = Platform::GetResources();
    // The template is added once; a later bar finds it under the same id.
    if (resources.FindDialog(uint32_t(kEntityStatisticsBarId)) == nullptr)
        resources.AddDialog(kEntityStatisticsBarId, MakeEntityStatisticsDialogTemplate());
    const Platform::DialogTemplate* dialog = resources.FindDialog(uint32_t(kEntityStatisticsBarId));
    const Platform::WindowId parentWindow = parent != nullptr ? parent->GetHandle() : Platform::kNoWindow;
    if (dialog == nullptr ||
        !CreateDialogBar(parentWindow, *dialog, kEntityStatisticsBarStyle, kEntityStatisticsBarId))
        return false;
    SetWindowText("Entity Statistics");
    EnableDocking(Platform::kDockRight);
    ShowWindow(Platform::kShowHide);
    // Runs DoDataExchange, which binds m_List to the list control; the style set next needs that
    // binding.
    UpdateData(false);
    m_List.SetListStyle(Platform::kListViewReport | Platform::kListViewSortAscending);
    m_List.onColumnClick = [this](int32_t column) { Sort(column); };
    auto* frame = dynamic_cast<Platform::FrameWindow*>(parent);
    // A null parent, or one that is not a frame window, gives a null frame here; the bar then
    // stays a hidden, undocked child and Create still succeeds.
    if (Platform::DockManager* dock = frame != nullptr ? frame->GetDockManager() : nullptr)
    {
        dock->AddBar(*this);
        dock->DockControlBar(*this, Platform::DockSite::Right);
        dock->ShowControlBar(*this, false);
    }
    return true;
}

void cEntityStatisticsBar::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kEntityStatisticsListId, m_List);
}

bool cEntityStatisticsBar::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    // Only a click on the button is taken; its other notifications go to the base class like any
    // other command.
    if (Platform::LowWord(wParam) == kEntityStatisticsRefreshId && Platform::HighWord(wParam) == Platform::kButtonClicked)
    {
        Refresh();
        return true;
    }
    return Platform::DialogBar::OnCommand(wParam, lParam);
}

// Counts start at zero, so an entity without a model yields its name and three zeros, and without
// a renderer only the face count stays zero.
sEntityStatistics cEntityStatisticsBar::Measure(const cEntity& entity)
{
    sEntityStatistics record;
    record.name = entity.GetName();
    const tRefPtr<cTGroup> model = entity.GetModel();
    cTRender* render = g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr;
    if (!model)
        return record;
    if (render != nullptr)
    {
        cWorld* world = cWorld::GetCurrent();
        render->BeginFrame();
        // The model is drawn through the current world's main view, or with a null view when no
        // world is current.
        render->BeginView(world != nullptr ? world->GetMainView() : nullptr);
        model->Render(0);
        render->EndView();
        render->EndFrame();
        // Read after the frame is closed; this model is the only thing drawn between BeginView and
        // EndView.
        record.faces = render->GetFaceCount();
    }
    record.nodes = model->GetMembers().GetCount();
    record.models = model->GetModels().GetCount();
    return record;
}

void cEntityStatisticsBar::Refresh()
{
    // Columns are made at the first refresh and kept, because clearing the list below removes rows
    // only.
    if (!m_ColumnsCreated)
    {
        m_List.InsertColumn(0, "Entity", Platform::ColumnAlign::Left, 150);
        m_List.InsertColumn(1, "Faces", Platform::ColumnAlign::Left, 60);
        m_List.InsertColumn(2, "Nodes", Platform::ColumnAlign::Left, 60);
        m_List.InsertColumn(3, "Models", Platform::ColumnAlign::Left, 60);
        m_ColumnsCreated = true;
    }
    // Rows go before records here too, so no row is left holding the address of a freed record. A
    // missing world then simply leaves the list empty.
    m_List.DeleteAllItems();
    m_Records.clear();
    cGame* game = cGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world == nullptr || world->GetRegistry() == nullptr)
        return;
    // The level's entities in the order they entered (the game's own "Entities" group holds only the
    // program's entity kinds).
    const tObjectRefArray<cEntity> entities = world->GetRegistry()->GetEntities();
    for (int32_t i = 0; i < entities.GetCount(); ++i)
    {
        cEntity* entity = entities[i].Get();
        if (entity == nullptr)
            continue;
        auto record = std::make_unique<sEntityStatistics>(Measure(*entity));
        // The other columns are filled by the returned index, not by the 0 asked for, since a
        // sorting list may put the row elsewhere.
        const int32_t row = m_List.InsertItem(0, record->name.GetText(), reinterpret_cast<uintptr_t>(record.get()));
        m_List.SetItemText(row, 1, std::to_string(record->faces));
        m_List.SetItemText(row, 2, std::to_string(record->nodes));
        m_List.SetItemText(row, 3, std::to_string(record->models));
        // Moving the pointer into the vector, or the vector growing, does not move the record
        // itself, so the address held by the row stays valid.
        m_Records.push_back(std::move(record));
    }
}

// The comparer gets the item data of two rows, not their indices, and reads the records through
// it. For names the arguments of strcmp are swapped, which gives descending order.
void cEntityStatisticsBar::Sort(int32_t column)
{
    // Any column other than 1 and 2 is read as the model count; column 0 never gets here, as the
    // comparer handles it first.
    const auto count = [column](uintptr_t data) {
        const auto* record = reinterpret_cast<const sEntityStatistics*>(data);
        return column == 1 ? record->faces : column == 2 ? record->nodes : record->models;
    };
    m_List.SortItems([column, count](uintptr_t a, uintptr_t b) -> int32_t {
        if (column == 0)
            return std::strcmp(reinterpret_cast<const sEntityStatistics*>(b)->name.GetText(),
                               reinterpret_cast<const sEntityStatistics*>(a)->name.GetText());
        const int32_t left = count(a);
        const int32_t right = count(b);
        // With 120 on the left and 300 on the right the result is 1, so 300 comes first. Comparing
        // instead of subtracting cannot overflow.
        return right < left ? -1 : right > left ? 1 : 0;
    });
}
