/*
 * Lets the user edit the terrain's tile set through a list, keeping three things in step: the list
 * entries, m_Pictures beside them, and the renderer's tiles. The constructor creates the window
 * before it joins the tool and the edit event; the destructor leaves both. The editing buttons
 * change list and renderer, then run RefreshRenderer to recount, redraw and upload. A tile has two
 * numbers here, its id, which is its list entry, and its position in the tile server; FindTile
 * turns the first into the second. Picking an entry ends in ShowTile, which passes the position on
 * to the tool.
 */
#include "Source/Editor/Terrain/TileMapDialog.h"

#include <algorithm>
#include <cstdio>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/WindowTypes.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TgaImage.h"

namespace
{
constexpr int32_t kTileMapOk = 1;
constexpr int32_t kTileMapCancel = 2;
constexpr const char* kTileMapTileFolder = "gfx/terrain/";

// Rectangles are left, top, right, bottom: the picture's {100, 56, 164, 120} is 64 by 64 template
// units. The ids must match those DoDataExchange attaches.
Platform::DialogTemplate MakeTileMapTemplate()
{
    using Platform::DialogControlTemplate;
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu;
    // The caption takes its height from the rectangle: room below the last row.
    dialog.rect = {0, 0, 190, 215};
    dialog.caption = "TileMap";
    dialog.fontName = "MS Sans Serif";
    const uint32_t child = Platform::kStyleChild | Platform::kStyleVisible;
    dialog.controls = {
        DialogControlTemplate{"ListBox", "", kTileMapListId, {5, 5, 95, 150}, child},
        DialogControlTemplate{"Button", "Add", kTileMapAddId, {100, 5, 140, 19}, child},
        DialogControlTemplate{"Button", "Replace", kTileMapReplaceId, {145, 5, 185, 19}, child},
        DialogControlTemplate{"Button", "Delete", kTileMapDeleteId, {100, 22, 140, 36}, child},
        DialogControlTemplate{"Button", "Up", kTileMapUpId, {145, 22, 165, 36}, child},
        DialogControlTemplate{"Button", "Down", kTileMapDownId, {165, 22, 185, 36}, child},
        DialogControlTemplate{"Button", "Show transition", kTileMapTransitionId, {100, 40, 185, 52}, child},
        DialogControlTemplate{"Static", "", kTileMapPictureId, {100, 56, 164, 120}, child},
        DialogControlTemplate{"Edit", "", kTileMapUsageId, {100, 124, 140, 136}, child},
        DialogControlTemplate{"Static", "Free tile texture:", kTileMapFreeLabelId, {5, 154, 95, 164}, child},
        DialogControlTemplate{"Static", "", kTileMapSheetIds[0], {5, 166, 45, 176}, child},
        DialogControlTemplate{"Static", "", kTileMapSheetIds[1], {50, 166, 90, 176}, child},
        DialogControlTemplate{"Static", "", kTileMapSheetIds[2], {95, 166, 135, 176}, child},
        DialogControlTemplate{"Static", "", kTileMapSheetIds[3], {140, 166, 180, 176}, child},
        DialogControlTemplate{"Button", "Purge unused tiles", kTileMapPurgeId, {5, 180, 95, 194}, child},
    };
    return dialog;
}

const Platform::DialogTemplate& TileMapTemplate()
{
    static const Platform::DialogTemplate dialog = MakeTileMapTemplate();
    return dialog;
}

// The name after the last '/' or '\'.
cString GetTileFileName(const cString& path)
{
    const char* text = path.GetText();
    const char* name = text;
    // Each separator moves the start on, so the last one wins: "a/b\c.tga" gives "c.tga". A path
    // without a separator is returned whole, one ending in a separator gives an empty name.
    for (const char* at = text; *at != '\0'; ++at)
        if (*at == '/' || *at == '\\')
            name = at + 1;
    return cString(name);
}

// The extension after the name's last '.', compared as written: "TGA" is no "tga".
bool HasTileImageExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // The dot must come after the last separator, so that a folder's dot is not taken for the
    // file's: "old.tga/stone" has no extension.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && path.substr(dot + 1) == "tga";
}

// Turns a cException from opening or reading into false, so callers have one failure to handle.
// The exception arrives as a pointer and the catcher owns it, hence the delete.
bool ReadTileImageFile(const cString& path, cPixelBuffer& image)
{
    try
    {
        cFile file(path, cFile::kAccessRead);
        return ReadTgaImage(file, image);
    }
    catch (cException* error)
    {
        delete error;
        return false;
    }
}
} // namespace

cString GetTileFileTitle(const cString& path)
{
    const std::string name = GetTileFileName(path).GetText();
    // Cuts at the first dot, not the last: "gfx/stone.old.tga" becomes "stone". Without a dot,
    // find returns npos and substr keeps the whole name.
    return cString(name.substr(0, name.find('.')).c_str());
}

// The tool and the context are held by reference and must outlive the dialog. Registration comes
// after Create, so the window has been set up before the tool or an edit event can reach it.
cTileMapDialog::cTileMapDialog(cTileMapModifier& tool, tTerrainEditContext& context)
    : tTerrainToolDialog(kTileMapTemplate), m_Tool(tool), m_Context(context)
{
    m_Transition.SetKind(Platform::ButtonKind::Check);
    m_Usage.SetReadOnly(true);
    Create();
    tool.SetWindow(this);
    tool.SetView(this);
    AddTerrainEditListener(this);
}

// Undoes the constructor's three registrations in reverse, so that neither the event nor the tool
// is left with a pointer to a destroyed dialog.
cTileMapDialog::~cTileMapDialog()
{
    RemoveTerrainEditListener(this);
    m_Tool.SetView(nullptr);
    m_Tool.SetWindow(nullptr);
}

bool cTileMapDialog::Create()
{
    if (GetHandle() != Platform::kNoWindow)
        return true;
    if (!CreateDialog(TileMapTemplate(), Platform::kNoWindow, kTileMapTemplate))
        return false;
    UpdateData(false);
    ShowWindow(Platform::kShowHide);
    // No edit event has come yet, so the sheet texts are given their first values by hand.
    OnTerrainEdited(0, 0, GetTiles());
    return true;
}

void cTileMapDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kTileMapListId, m_List);
    // Pairs by position: m_Buttons[b] gets the control of kTileMapButtonIds[b], so the two arrays
    // must keep the same order.
    for (int32_t b = 0; b < 6; ++b)
        exchange.Control(kTileMapButtonIds[b], m_Buttons[b]);
    exchange.Control(kTileMapTransitionId, m_Transition);
    exchange.Control(kTileMapUsageId, m_Usage);
    for (int32_t k = 0; k < 4; ++k)
        exchange.Control(kTileMapSheetIds[k], m_Sheets[k]);
    exchange.Control(kTileMapPictureId, m_Picture);
}

void cTileMapDialog::Show()
{
    tTerrainToolDialog::Show();
    Fill();
}

// The renderer's own tile set goes before the context's, which serves while there is no renderer
// or it has no set. Looked up anew on each call because the context is shared and may change; the
// result can be null.
cTileServer* cTileMapDialog::GetTiles() const
{
    if (m_Context.Renderer != nullptr && m_Context.Renderer->GetTileServer() != nullptr)
        return m_Context.Renderer->GetTileServer();
    return m_Context.Tiles;
}

// Searches by id, since tiles need not lie in id order: with ids 2, 0, 1 at positions 0, 1, 2,
// FindTile(0) returns the tile at position 1. The position is set to -1 first, so a failed search
// cannot leave an old value in it.
cTileHolder* cTileMapDialog::FindTile(int32_t index, int32_t* position) const
{
    if (position != nullptr)
        *position = -1;
    cTileServer* tiles = GetTiles();
    if (tiles == nullptr)
        return nullptr;
    for (int32_t i = 0; i < tiles->GetTileCount(); ++i)
        if (cTileHolder* holder = tiles->GetTile(i); holder != nullptr && holder->GetId() == index)
        {
            if (position != nullptr)
                *position = i;
            return holder;
        }
    return nullptr;
}

// The range check lets callers pass -1, for no selection or no shown tile, and get null.
const cPixelBuffer* cTileMapDialog::GetPicture(int32_t i) const
{
    return i >= 0 && i < int32_t(m_Pictures.size()) ? m_Pictures[size_t(i)].get() : nullptr;
}

void cTileMapDialog::Fill()
{
    m_List.ResetContent();
    m_Pictures.clear();
    // Reset before DrawPicture, which then paints only the background instead of asking for a
    // picture that has just been cleared.
    m_Shown = -1;
    DrawPicture();
    cTileServer* tiles = GetTiles();
    if (m_Context.Renderer == nullptr || tiles == nullptr)
        return;
    // Here i is an id, not a position, which puts the entries in id order. Entry i stands for tile
    // i as long as the ids run from 0 without a gap.
    for (int32_t i = 0; i < tiles->GetTileCount(); ++i)
        if (const cTileHolder* holder = FindTile(i))
            // A tile whose image is gone is still listed: the level names it.
            if (!AddTile(cString(kTileMapTileFolder) + holder->GetFilename(), -1))
            {
                m_List.InsertString(-1, GetTileFileTitle(holder->GetFilename()).GetText());
                // An empty picture holds the place, so that later pictures keep the number of
                // their list entry. DrawPicture leaves such a one blank.
                m_Pictures.push_back(std::make_unique<cPixelBuffer>());
            }
}

// The image is read before the list is touched, so an unreadable file changes nothing.
bool cTileMapDialog::AddTile(const cString& path, int32_t position, cString* name)
{
    auto picture = std::make_unique<cPixelBuffer>();
    if (!ReadTileImageFile(path, *picture))
        return false;
    const int32_t at = m_List.InsertString(position, GetTileFileTitle(path).GetText());
    if (at < 0)
        return false;
    // Uses the place the list reports, not the one asked for: position may be -1 for appending,
    // which is no valid offset into the vector.
    m_Pictures.insert(m_Pictures.begin() + at, std::move(picture));
    if (name != nullptr)
        *name = GetTileFileName(path);
    return true;
}

// The picture goes only when the list really dropped its entry; otherwise the two would fall out
// of step. The renderer's tile is the caller's business.
void cTileMapDialog::RemoveEntry(int32_t position)
{
    if (m_List.DeleteString(position) && position < int32_t(m_Pictures.size()))
        m_Pictures.erase(m_Pictures.begin() + position);
}

// The list's selection and m_Shown are separate state, and this sets both. ShowTile alone serves
// when the list has already moved its selection.
void cTileMapDialog::SelectTile(int32_t index)
{
    m_List.SetCurSel(index);
    ShowTile(index);
}

void cTileMapDialog::DrawPicture()
{
    Platform::UiRect client;
    if (m_Picture.GetHandle() == Platform::kNoWindow || !m_Picture.GetClientRect(client))
        return;
    Platform::Canvas& canvas = m_Picture.GetCanvas();
    canvas.Reset(client.Width(), client.Height());
    // Wipes the previous picture first, so the early return below leaves a plain background.
    canvas.FillRect({0, 0, client.Width(), client.Height()}, Platform::MakeColourRef(212, 208, 200));
    const cPixelBuffer* picture = GetPicture(m_Shown);
    if (picture == nullptr || picture->IsEmpty() || client.Width() <= 0 || client.Height() <= 0)
        return;
    // The image at its size when it fits, else shrunk keeping its shape; drawn in at most 48 x 48 blocks.
    const double scale = std::min({1.0, double(client.Width()) / picture->Width, double(client.Height()) / picture->Height});
    // A 256 x 128 image in a 100 x 100 area has scale 0.390625 and becomes 100 x 50, starting at
    // left 0, top 25. The block size is (100 + 47) / 48 = 3, so it takes 34 x 17 rectangles. The
    // lower limit of 1 keeps a very thin image visible.
    const int32_t width = std::max(1, int32_t(picture->Width * scale));
    const int32_t height = std::max(1, int32_t(picture->Height * scale));
    const int32_t block = std::max(1, (std::max(width, height) + 47) / 48);
    const int32_t left = (client.Width() - width) / 2;
    const int32_t top = (client.Height() - height) / 2;
    for (int32_t y = 0; y < height; y += block)
        for (int32_t x = 0; x < width; x += block)
        {
            // Takes the source pixel under the block's centre. In the same example x = 99 maps to
            // (99 + 1) / 0.390625 = 256, one past the last column, and the minimum brings it back
            // to 255.
            const int32_t sx = std::min(picture->Width - 1, int32_t((x + block / 2) / scale));
            const int32_t sy = std::min(picture->Height - 1, int32_t((y + block / 2) / scale));
            const uint32_t argb = picture->Pixels[size_t(sy) * size_t(picture->Width) + size_t(sx)];
            // The last blocks are cut at the image's edge: the one at x = 99 is 1 pixel wide, not
            // 3. Alpha is ignored.
            canvas.FillRect({left + x, top + y, left + std::min(width, x + block), top + std::min(height, y + block)},
                            Platform::MakeColourRef((argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu));
        }
}

// The index is an id, while the tool wants a position, hence the search. An index without a tile
// shows no picture and a usage of 0, and leaves the tool's current tile as it was.
void cTileMapDialog::ShowTile(int32_t index)
{
    m_Shown = GetPicture(index) != nullptr ? index : -1;
    DrawPicture();
    int32_t position = -1;
    const cTileHolder* holder = FindTile(index, &position);
    if (holder != nullptr)
        m_Tool.SetCurrentTile(position);
    m_Usage.SetText(std::to_string(holder != nullptr ? holder->m_UseCount : 0));
}

// The way back from a position to an entry: the tile's id selects it in the list. An empty or
// missing position leaves the selection alone.
void cTileMapDialog::OnTilePicked(int32_t position)
{
    cTileServer* tiles = GetTiles();
    if (const cTileHolder* holder = tiles != nullptr ? tiles->GetTile(position) : nullptr)
        SelectTile(holder->GetId());
}

// The first two arguments are not used, as the texts concern the whole set. A null tile set means
// the current one from GetTiles.
void cTileMapDialog::OnTerrainEdited(int32_t, int32_t, cTileServer* tiles)
{
    if (GetHandle() == Platform::kNoWindow)
        return;
    if (tiles == nullptr)
        tiles = GetTiles();
    for (int32_t k = 0; k < 4; ++k)
    {
        // A sheet past the page count is treated as wholly free, which also keeps GetPage from
        // being asked for a page that does not exist.
        const float free = tiles != nullptr && k < tiles->GetPageCount() ? tiles->GetPage(k)->GetFreeArea() : 1.0f;
        // An empty sheet, or none, shows nothing.
        if (free < 1.0f)
        {
            // The percentage is cut, not rounded: 0.756 shows "75%".
            m_Sheets[k].SetWindowText(std::to_string(int32_t(free * 100.0f)) + "%");
            m_Sheets[k].ShowWindow(Platform::kShowNormal);
        }
        else
        {
            m_Sheets[k].SetWindowText("100%");
            m_Sheets[k].ShowWindow(Platform::kShowHide);
        }
    }
    // An edit can change how often the selected tile is used, so its count is read again. With
    // nothing selected the text stays as it is.
    const int32_t selected = m_List.GetCurSel();
    if (selected >= 0)
    {
        const cTileHolder* holder = FindTile(selected);
        m_Usage.SetText(std::to_string(holder != nullptr ? holder->m_UseCount : 0));
    }
}

// Run after each command that changes the tile set or the tile view.
void cTileMapDialog::RefreshRenderer()
{
    // The renderer's commands move cells between tiles without counting them: Purge trusts the counts.
    m_Tool.Recount();
    cMapVisualization* renderer = m_Context.Renderer;
    if (renderer == nullptr)
        return;
    // The whole map is reported as changed, since a tile command can affect cells anywhere on it.
    // This comes before Update, so that the redraw takes it in.
    if (cTerrainMap* map = renderer->GetTileMap())
        map->NotifyChanged(0, 0, map->GetWidth(), map->GetHeight());
    renderer->Update();
    renderer->UploadTilePages();
}

// Cancelling, a missing renderer, another extension or a file already in the set ends the command
// with nothing changed.
void cTileMapDialog::OnAdd()
{
    std::string chosen = kTileMapInitialFolder;
    if (!Platform::ChooseFile(false, GetHandle(), "Add", kTileMapFileFilter, "tga", chosen))
        return;
    cMapVisualization* renderer = m_Context.Renderer;
    if (renderer == nullptr || !HasTileImageExtension(chosen))
        return;
    // A file the set holds already would list twice what the renderer keeps once.
    cTileServer* tiles = GetTiles();
    const cString file = GetTileFileName(cString(chosen.c_str()));
    for (int32_t i = 0; tiles != nullptr && i < tiles->GetTileCount(); ++i)
        if (const cTileHolder* holder = tiles->GetTile(i); holder != nullptr && holder->GetFilename() == file)
            return;
    const int32_t selected = m_List.GetCurSel();
    // The new tile goes right after the selected one, or to the end without a selection: with
    // entry 2 selected it becomes entry 3.
    const int32_t position = selected >= 0 ? selected + 1 : m_List.GetCount();
    cString name;
    if (!AddTile(cString(chosen.c_str()), position, &name))
    {
        Platform::ShowMessageBox(GetHandle(), "The tile image " + chosen + " cannot be read.", "TileMap",
                                 Platform::kBoxOk | Platform::kBoxIconError);
        return;
    }
    // Reached only once the image has been read and listed. The renderer gets the bare file name,
    // because Fill puts kTileMapTileFolder before the stored name.
    renderer->AddTile(name, position);
    RefreshRenderer();
}

// Three outcomes, decided by which entry already has the chosen file's title: the selected one
// reloads its image, none means the selected tile takes the new file, and another one means the
// two are merged.
void cTileMapDialog::OnReplace()
{
    const int32_t selected = m_List.GetCurSel();
    cMapVisualization* renderer = m_Context.Renderer;
    if (selected < 0 || renderer == nullptr)
        return;
    std::string chosen = kTileMapInitialFolder;
    if (!Platform::ChooseFile(false, GetHandle(), "Replace", "", "tga", chosen))
        return;
    const cString path(chosen.c_str());
    const cString title = GetTileFileTitle(path);
    // Stays -1 when no entry has the title. Titles carry neither folder nor extension, so only the
    // name up to its first dot is compared.
    int32_t other = -1;
    for (int32_t i = 0; i < m_List.GetCount() && other < 0; ++i)
        if (m_List.GetText(i) == title.GetText())
            other = i;
    if (other == selected)
    {
        // The tile already shows that file's title: the image comes anew.
        auto picture = std::make_unique<cPixelBuffer>();
        if (ReadTileImageFile(path, *picture))
            m_Pictures[size_t(selected)] = std::move(picture);
        renderer->ReplaceTile(GetTileFileName(path), selected);
        SelectTile(selected);
        RefreshRenderer();
        return;
    }
    if (other < 0)
    {
        auto picture = std::make_unique<cPixelBuffer>();
        // Tried before RemoveEntry, so that an unreadable file leaves the old entry in place.
        if (!ReadTileImageFile(path, *picture))
        {
            Platform::ShowMessageBox(GetHandle(), "The tile image " + chosen + " cannot be read.", "TileMap",
                                     Platform::kBoxOk | Platform::kBoxIconError);
            return;
        }
        // Taking the entry out and putting it back at the same place changes title and picture
        // while the tile keeps its index.
        RemoveEntry(selected);
        AddTile(path, selected);
        renderer->ReplaceTile(GetTileFileName(path), selected);
        SelectTile(selected);
        RefreshRenderer();
        return;
    }
    // Another tile shows that title: the two become one, the selected one's cells taking the other.
    int32_t otherPosition = -1;
    // RemoveTile takes the tile to go by index but its replacement by position. The position is
    // looked up before the removal, while the indices still hold.
    FindTile(other, &otherPosition);
    RemoveEntry(selected);
    renderer->RemoveTile(selected, otherPosition, true);
    RefreshRenderer();
    // Entries behind the removed one move up by one: with 2 removed, 5 is now 4, while 1 is still
    // 1.
    SelectTile(other > selected ? other - 1 : other);
}

// Needs at least two entries, because the deleted tile's cells must be given to another tile.
void cTileMapDialog::OnDelete()
{
    const int32_t selected = m_List.GetCurSel();
    cTileServer* tiles = GetTiles();
    cMapVisualization* renderer = m_Context.Renderer;
    if (m_List.GetCount() < 2 || selected < 0 || tiles == nullptr || renderer == nullptr)
        return;
    int32_t replacement = -1;
    // Finds the first position whose tile has another id. The loop variable is a position and
    // selected is an id, so comparing the two directly would be wrong.
    for (int32_t i = 0; i < tiles->GetTileCount() && replacement < 0; ++i)
        if (const cTileHolder* holder = tiles->GetTile(i); holder != nullptr && holder->GetId() != selected)
            replacement = i;
    if (replacement < 0)
        return;
    RemoveEntry(selected);
    renderer->RemoveTile(selected, replacement, true);
    RefreshRenderer();
    // Selects the entry that moved into the gap, or the new last one: deleting entry 4 of 5 leaves
    // a count of 4, so entry 3 is selected.
    SelectTile(selected < m_List.GetCount() ? selected : selected - 1);
}

// The step is -1 for up and 1 for down. Both ends are checked, and from on its own as well:
// without a selection it is -1, and a step of 1 would make to a valid 0.
void cTileMapDialog::OnMove(int32_t step)
{
    const int32_t from = m_List.GetCurSel();
    const int32_t to = from + step;
    cMapVisualization* renderer = m_Context.Renderer;
    if (from < 0 || to < 0 || to >= m_List.GetCount() || renderer == nullptr)
        return;
    const std::string text = m_List.GetText(from);
    m_List.DeleteString(from);
    m_List.InsertString(to, text);
    // A swap matches the list's delete and insert only because the two entries are neighbours; a
    // longer step would need the pictures in between moved too.
    std::swap(m_Pictures[size_t(from)], m_Pictures[size_t(to)]);
    renderer->SwapTiles(from, to);
    RefreshRenderer();
    SelectTile(to);
}

// Removes entries whose tile has a use count of 0. If 3 and 4 are both unused, 3 goes, the old 4
// becomes 3, and i goes on to 4.
void cTileMapDialog::OnPurge()
{
    cTileServer* tiles = GetTiles();
    cMapVisualization* renderer = m_Context.Renderer;
    if (tiles == nullptr || renderer == nullptr)
        return;
    // One pass: the entry that moves up into a purged place waits for the next purge.
    for (int32_t i = 0; i < m_List.GetCount(); ++i)
    {
        const cTileHolder* holder = FindTile(i);
        if (holder == nullptr || holder->m_UseCount != 0)
            continue;
        RemoveEntry(i);
        renderer->RemoveTile(i, 0, true);
    }
    RefreshRenderer();
    SelectTile(0);
}

// Reads the box's state after the click and passes it on as the renderer's view mode. The map must
// then be redrawn, though no tile has changed.
void cTileMapDialog::OnShowTransition()
{
    if (m_Context.Renderer == nullptr)
        return;
    m_Context.Renderer->SetTileView(m_Transition.GetCheck() == 1);
    RefreshRenderer();
}

// The low 16 bits of wParam hold the control's id and the next 16 its notification code. OK and
// Cancel are tested before the code, so they hide the window whatever it is.
bool cTileMapDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    const int32_t id = int32_t(wParam & 0xFFFF);
    const int32_t code = int32_t((wParam >> 16) & 0xFFFF);
    if (id == kTileMapOk || id == kTileMapCancel)
    {
        Hide();
        return true;
    }
    if (id == kTileMapListId && code == Platform::kListSelectionChange)
    {
        // The list has already moved its selection, so ShowTile is enough.
        ShowTile(m_List.GetCurSel());
        return true;
    }
    // From here on only clicks matter; other notifications, such as those of the usage edit, go to
    // the base class.
    if (code != Platform::kButtonClicked)
        return cEditorDialog::OnCommand(wParam, lParam);
    switch (id)
    {
    case kTileMapAddId:
        OnAdd();
        return true;
    case kTileMapReplaceId:
        OnReplace();
        return true;
    case kTileMapDeleteId:
        OnDelete();
        return true;
    case kTileMapUpId:
        OnMove(-1);
        return true;
    case kTileMapDownId:
        OnMove(1);
        return true;
    case kTileMapPurgeId:
        OnPurge();
        return true;
    case kTileMapTransitionId:
        OnShowTransition();
        return true;
    default:
        return cEditorDialog::OnCommand(wParam, lParam);
    }
}
