/*
 * Paints dialog controls into an ImGui draw list and records drawn items carrying the path, text,
 * rectangles and state of what was painted. Draw looks up the window's object, converts its screen
 * rectangle to picture coordinates and picks a branch by dynamic type; a grid goes on to DrawGrid,
 * which walks its cells. Both paint back to front through the small Control helpers, so the order
 * of calls decides what stays visible. Canvas content takes another path: TextureOf rasterises it
 * into the shared m_Pixels buffer and keeps one device texture per window between calls. Those
 * textures belong to the drawer until Release, or the loss of their window, gives them back.
 */
#include "Platform/Ui/ImGui/ImGuiControls.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/ImGui/ImGuiFrontEnd.h"
#include "Platform/Ui/ListView.h"

namespace Platform
{
namespace
{
// All of these have alpha 255, so a later fill fully covers what was painted beneath it.
constexpr ImU32 kControlFace = IM_COL32(212, 208, 200, 255);
constexpr ImU32 kControlLight = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kControlShadow = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kControlDark = IM_COL32(64, 64, 64, 255);
constexpr ImU32 kControlText = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kControlGreyText = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kControlWindow = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kControlSelection = IM_COL32(10, 36, 106, 255);
constexpr ImU32 kControlSelectionText = IM_COL32(255, 255, 255, 255);

ImVec2 ControlVec(int32_t x, int32_t y)
{
    return ImVec2(float(x), float(y));
}

// A ColourRef holds red in its lowest byte, then green, then blue: 0x00FF8040 becomes red 0x40,
// green 0x80, blue 0xFF. The top byte is dropped and alpha is forced to 255.
ImU32 ControlColour(ColourRef colour)
{
    return IM_COL32(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
}

// Moves a rectangle from a control's client coordinates to the picture, given the control's corner
// there; the size is unchanged.
UiRect ControlOffset(const UiRect& rect, UiPoint by)
{
    return {rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

void ControlFill(ImDrawList& list, const UiRect& r, ImU32 colour)
{
    list.AddRectFilled(ControlVec(r.left, r.top), ControlVec(r.right, r.bottom), colour);
}

void ControlFrame(ImDrawList& list, const UiRect& r, ImU32 colour)
{
    list.AddRect(ControlVec(r.left, r.top), ControlVec(r.right, r.bottom), colour);
}

// Raised (or pressed: sunken) as the system's buttons.
void ControlBevel(ImDrawList& list, const UiRect& r, bool pressed)
{
    // The face has to go down first, since the edge lines lie inside the same rectangle and would
    // be covered by it.
    ControlFill(list, r, kControlFace);
    const ImU32 upper = pressed ? kControlShadow : kControlLight;
    const ImU32 lower = pressed ? kControlLight : kControlDark;
    // Right and bottom are exclusive, so the last column and row inside the rectangle are right -
    // 1 and bottom - 1.
    list.AddLine(ControlVec(r.left, r.top), ControlVec(r.right - 1, r.top), upper);
    list.AddLine(ControlVec(r.left, r.top), ControlVec(r.left, r.bottom - 1), upper);
    // Drawn after the upper edges, so the lower colour wins at the two corners where both pairs of
    // lines meet.
    list.AddLine(ControlVec(r.left, r.bottom - 1), ControlVec(r.right, r.bottom - 1), lower);
    list.AddLine(ControlVec(r.right - 1, r.top), ControlVec(r.right - 1, r.bottom), lower);
}

void ControlText(ImDrawList& list, const UiRect& r, const std::string& text, ImU32 colour, bool centred)
{
    // The last argument intersects this clip with the current one, so text stays inside both its
    // own rectangle and the control's.
    list.PushClipRect(ControlVec(r.left, r.top), ControlVec(r.right, r.bottom), true);
    // Begin and end pointers are passed here and to AddText, so the string's own length counts
    // rather than a terminating zero.
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Centring example: left 10, right 110 and a text 40 wide give (120 - 40) / 2 = 40. A centred
    // text wider than its rectangle starts left of it and is clipped at both ends; otherwise text
    // starts 3 pixels in.
    const float x = centred ? (float(r.left + r.right) - size.x) * 0.5f : float(r.left) + 3.0f;
    list.AddText(ImVec2(x, (float(r.top + r.bottom) - size.y) * 0.5f), colour, text.data(), text.data() + text.size());
    list.PopClipRect();
}

void ControlItem(ImGuiFrontEnd& frontEnd, const std::string& path, const std::string& text, const UiRect& rect,
                 const UiRect& clip, bool enabled, int32_t check)
{
    // AddDrawnItem hands back a reference to the item, which is filled in place. Callers that pass
    // a bool for check get 1 or 0.
    ImGuiDrawnItem& item = frontEnd.AddDrawnItem();
    item.path = path;
    item.text = text;
    item.rect = rect;
    item.clip = clip;
    item.enabled = enabled;
    item.check = check;
}
} // namespace

ImGuiControlDrawer::~ImGuiControlDrawer()
{
    // The entries hold raw pointers, so clearing the vector alone would not give the textures
    // back.
    Release();
}

void ImGuiControlDrawer::Release()
{
    for (Texture& texture : m_Textures)
        if (texture.texture)
            texture.texture->Release();
    // Dropping the entries along with their textures makes a second call harmless and lets
    // TextureOf start afresh afterwards. The upload count is kept.
    m_Textures.clear();
}

// Returns the texture holding the canvas's picture for this window, or null when there is no
// device, the canvas is empty, or creating or locking fails. The entry keeps ownership: callers
// draw with the pointer and must not release it. With always set, the picture is uploaded whatever
// the serial says.
GfxTexture* ImGuiControlDrawer::TextureOf(ImGuiFrontEnd& frontEnd, WindowId window, const Canvas& canvas,
                                          uint32_t background, bool always)
{
    GfxDevice* device = frontEnd.GetDevice();
    if (!device || canvas.GetWidth() <= 0 || canvas.GetHeight() <= 0)
        return nullptr;
    const Desktop& desktop = frontEnd.GetDesktopModel();
    // Windows that are gone give their textures back.
    for (size_t i = 0; i < m_Textures.size();)
        if (!desktop.IsWindow(m_Textures[i].window))
        {
            // The texture must be released before the erase, which discards the only pointer kept
            // here.
            if (m_Textures[i].texture)
                m_Textures[i].texture->Release();
            // The index stays put after an erase, because the next entry has moved into this slot.
            m_Textures.erase(m_Textures.begin() + ptrdiff_t(i));
        }
        else
            ++i;
    // Searched only after the sweep above, since erasing entries would invalidate the iterator.
    auto found = std::find_if(m_Textures.begin(), m_Textures.end(), [&](const Texture& t) { return t.window == window; });
    if (found == m_Textures.end())
    {
        // Only the window is given; the other members take their defaults, so the null texture
        // leads to creation below.
        m_Textures.push_back({window});
        found = m_Textures.end() - 1;
    }
    Texture& entry = *found;
    // A texture's size is fixed when it is created, so a resized canvas needs a new one rather
    // than another upload.
    if (entry.texture && (entry.width != canvas.GetWidth() || entry.height != canvas.GetHeight()))
    {
        entry.texture->Release();
        entry.texture = nullptr;
    }
    if (!entry.texture)
    {
        if (!GfxSucceeded(device->CreateTexture(uint32_t(canvas.GetWidth()), uint32_t(canvas.GetHeight()), 1, 0,
                                                GfxFormat::A8R8G8B8, GfxPool::Managed, &entry.texture)))
        {
            // The entry stays in the list with a null texture, so the next call tries to create it
            // again.
            entry.texture = nullptr;
            return nullptr;
        }
        entry.width = canvas.GetWidth();
        entry.height = canvas.GetHeight();
        // A serial one off from the canvas's makes the comparison below fail, so a new texture is
        // filled before its first use.
        entry.serial = canvas.GetSerial() - 1;
    }
    if (always || entry.serial != canvas.GetSerial())
    {
        // m_Pixels is shared by all windows and overwritten here; its content matters only until
        // the copy below is done.
        canvas.Rasterise(m_Pixels, background);
        // Rows are copied one at a time because the pitch may exceed the row's bytes. With a width
        // of 100 a row has 400 bytes; at a pitch of 512, row 2 goes to byte 1024 while its source
        // starts at pixel 200.
        GfxLockedRect locked;
        if (!GfxSucceeded(entry.texture->LockRect(0, &locked, nullptr, 0)))
            return nullptr;
        // 0xAARRGGBB little-endian is the texture's blue, green, red, alpha.
        for (int32_t y = 0; y < entry.height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch),
                        m_Pixels.data() + size_t(y) * size_t(entry.width), size_t(entry.width) * 4);
        entry.texture->UnlockRect(0);
        // Recorded only once the copy is complete. A failed lock returns earlier and leaves the
        // old serial, so the next call tries again.
        entry.serial = canvas.GetSerial();
        ++m_Uploads;
    }
    return entry.texture;
}

bool ImGuiControlDrawer::Draw(ImGuiFrontEnd& frontEnd, WindowId window, ImDrawList& list)
{
    WindowObject* object = WindowObject::FromHandle(window);
    // dynamic_cast on a null pointer yields null, so a handle without an object also ends in the
    // false return below.
    auto* grid = dynamic_cast<GridControl*>(object);
    auto* plain = dynamic_cast<PlainControl*>(object);
    if (!grid && !plain)
        return false;
    Desktop& desktop = frontEnd.GetDesktopModel();
    UiRect screen;
    desktop.GetWindowRect(window, screen);
    const UiPoint corner = frontEnd.ScreenToPicture({screen.left, screen.top});
    // Only the corner is converted; width and height are taken over unscaled from the screen
    // rectangle.
    const UiRect rect{corner.x, corner.y, corner.x + screen.Width(), corner.y + screen.Height()};
    // Each return below this line needs a matching PopClipRect, or the clip would leak into
    // whatever is drawn next.
    list.PushClipRect(ControlVec(rect.left, rect.top), ControlVec(rect.right, rect.bottom), true);
    if (grid)
    {
        DrawGrid(frontEnd, *grid, rect, list);
        list.PopClipRect();
        return true;
    }
    const std::string path =
        desktop.GetWindowText(desktop.GetParent(window)) + "/" + std::to_string(desktop.GetChildId(window));
    const std::string text = desktop.GetWindowText(window);
    const bool enabled = desktop.IsEnabled(window);
    const bool focused = desktop.GetFocus() == window;
    int32_t check = 0;
    // The branches test the dynamic type in turn; a plain control that matches none of them falls
    // to the last else and is drawn as bare text.
    if (auto* button = dynamic_cast<ButtonControl*>(plain))
    {
        check = button->GetCheck();
        if (button->GetKind() == ButtonKind::Push)
        {
            ControlBevel(list, rect, button->IsPressed());
            ControlText(list, rect, text, enabled ? kControlText : kControlGreyText, true);
        }
        else
        {
            // The mark is at most 13 pixels and shrinks with a lower control. At a height of 20 it
            // is 13 high and starts (20 - 13) / 2 = 3 below the top; at a height of 10 it fills
            // the full height.
            const int32_t box = std::min(13, rect.Height());
            const UiRect mark{rect.left, rect.top + (rect.Height() - box) / 2, rect.left + box,
                              rect.top + (rect.Height() - box) / 2 + box};
            if (button->GetKind() == ButtonKind::Radio)
            {
                // A radio button's mark is round, so its group reads as one choice.
                const ImVec2 markCorner = ControlVec(mark.left, mark.top);
                const ImVec2 centre(markCorner.x + float(box) * 0.5f, markCorner.y + float(box) * 0.5f);
                list.AddCircleFilled(centre, float(box) * 0.5f, kControlWindow);
                list.AddCircle(centre, float(box) * 0.5f, kControlShadow);
                if (check)
                    list.AddCircleFilled(centre, float(box) * 0.5f - 3.0f, kControlText);
            }
            else
            {
                ControlFill(list, mark, kControlWindow);
                ControlFrame(list, mark, kControlShadow);
                if (check)
                    ControlFill(list, {mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3}, kControlText);
            }
            ControlText(list, {mark.right + 2, rect.top, rect.right, rect.bottom}, text,
                        enabled ? kControlText : kControlGreyText, false);
        }
    }
    else if (auto* edit = dynamic_cast<EditControl*>(plain))
    {
        ControlFill(list, rect, edit->IsReadOnly() ? kControlFace : kControlWindow);
        ControlFrame(list, rect, kControlShadow);
        // Lines after the first of a multi-line box go below it.
        size_t start = 0;
        int32_t top = rect.top;
        // The comparison includes start == text.size(), so an empty text, or one ending in a line
        // break, still gets a last empty line to carry the focus bar.
        while (start <= text.size() && top < rect.bottom)
        {
            const size_t end = text.find("\r\n", start);
            // Traced for "ab\r\ncd": end is 2 and the line is "ab", then start becomes 4; the next
            // search finds nothing, so "cd" is drawn and the loop ends.
            const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // A single-line box passes its full height, so ControlText centres the text
            // vertically; a multi-line box passes one item height per line. The bar for focus is
            // appended to the last line only, at the end of the text.
            ControlText(list, {rect.left, top, rect.right, edit->IsMultiLine() ? top + kControlItemHeight : rect.bottom},
                        line + (focused && end == std::string::npos ? "|" : ""), kControlText, false);
            if (end == std::string::npos)
                break;
            start = end + 2;
            top += kControlItemHeight;
        }
    }
    else if (auto* listBox = dynamic_cast<ListBoxControl*>(plain))
    {
        ControlFill(list, rect, kControlWindow);
        ControlFrame(list, rect, kControlShadow);
        for (int32_t i = listBox->GetTopIndex(); i < listBox->GetCount(); ++i)
        {
            // Rows are placed relative to the top index: with top index 5, item 7 starts two item
            // heights below the control's top.
            const int32_t top = rect.top + (i - listBox->GetTopIndex()) * kControlItemHeight;
            if (top >= rect.bottom)
                break;
            const UiRect row{rect.left + 1, top, rect.right - 1, top + kControlItemHeight};
            const bool selected = i == listBox->GetCurSel();
            if (selected)
                ControlFill(list, row, kControlSelection);
            ControlText(list, row, listBox->GetText(i), selected ? kControlSelectionText : kControlText, false);
            // The path uses the item's index in the list, not its place on screen, so scrolling
            // does not rename it. Items scrolled out of view are not recorded.
            ControlItem(frontEnd, path + "/" + std::to_string(i), listBox->GetText(i), row, rect, enabled, selected);
        }
    }
    else if (auto* combo = dynamic_cast<ComboBoxControl*>(plain))
    {
        // While dropped down, the control's rectangle takes in the list too, so the top of the
        // first list row gives the height of the box part.
        const int32_t closed = combo->IsDroppedDown() ? combo->GetDropItemRect(0).top : rect.Height();
        const UiRect box{rect.left, rect.top, rect.right, rect.top + closed};
        ControlFill(list, box, kControlWindow);
        ControlFrame(list, box, kControlShadow);
        ControlText(list, {box.left, box.top, box.right - closed, box.bottom}, text, kControlText, false);
        // The arrow button is a square as wide as the box is high; the text above was given only
        // the width left of it.
        const UiRect arrow{box.right - closed, box.top, box.right, box.bottom};
        ControlBevel(list, arrow, combo->IsDroppedDown());
        const float ax = float(arrow.left + arrow.right) * 0.5f;
        const float ay = float(arrow.top + arrow.bottom) * 0.5f;
        list.AddTriangleFilled(ImVec2(ax - 3, ay - 1), ImVec2(ax + 3, ay - 1), ImVec2(ax, ay + 2), kControlText);
        if (combo->IsDroppedDown())
            for (int32_t i = 0; i < combo->GetCount(); ++i)
            {
                // Drop rows come in the control's client coordinates and need the control's corner
                // added.
                const UiRect row = ControlOffset(combo->GetDropItemRect(i), corner);
                const bool selected = i == combo->GetCurSel();
                ControlFill(list, row, selected ? kControlSelection : kControlWindow);
                ControlText(list, row, combo->GetLBText(i), selected ? kControlSelectionText : kControlText, false);
                ControlItem(frontEnd, path + "/" + std::to_string(i), combo->GetLBText(i), row, rect, enabled, selected);
            }
    }
    else if (auto* listView = dynamic_cast<ListViewControl*>(plain))
    {
        ControlFill(list, rect, kControlWindow);
        ControlFrame(list, rect, kControlShadow);
        // The header, then the rows below it; each row's item is named by its row number.
        int32_t left = rect.left;
        // Drawn column by column: each pass paints one header and then that column's cell in every
        // row that starts above the bottom edge. Left accumulates the widths, so with widths 80
        // and 60 the second column spans left + 80 to left + 140.
        for (int32_t c = 0; c < listView->GetColumnCount(); ++c)
        {
            const ListViewColumn& column = listView->GetColumn(c);
            const UiRect head{left, rect.top, left + column.width, rect.top + kListViewHeaderHeight};
            ControlBevel(list, head, false);
            ControlText(list, head, column.text, kControlText, false);
            ControlItem(frontEnd, path + "/header/" + std::to_string(c), column.text, head, rect, enabled, 0);
            for (int32_t row = 0; row < listView->GetItemCount(); ++row)
            {
                const int32_t top = rect.top + kListViewHeaderHeight + row * kListViewRowHeight;
                if (top >= rect.bottom)
                    break;
                const std::string cell = listView->GetItemText(row, c);
                const UiRect box{left, top, left + column.width, top + kListViewRowHeight};
                ControlText(list, box, cell, kControlText, false);
                // One item per row is enough, so only the first column records it; its text and
                // rectangle are those of that first cell.
                if (c == 0)
                    ControlItem(frontEnd, path + "/" + std::to_string(row), cell, box, rect, enabled, 0);
            }
            left += column.width;
        }
    }
    else if (auto* canvasControl = dynamic_cast<CanvasControl*>(plain))
    {
        // The canvas outlives this call, so its serial can tell whether the stored texture is
        // still current and always is false. The background is opaque white.
        GfxTexture* texture = TextureOf(frontEnd, window, canvasControl->GetCanvas(), 0xFFFFFFFFu, false);
        if (texture)
            list.AddImage(static_cast<ImTextureID>(texture), ControlVec(rect.left, rect.top),
                          ControlVec(rect.left + canvasControl->GetCanvas().GetWidth(),
                                     rect.top + canvasControl->GetCanvas().GetHeight()));
        // For a canvas, check reports whether a texture was available to draw, not a ticked state.
        check = texture ? 1 : 0;
    }
    else if (auto* track = dynamic_cast<TrackBarControl*>(plain))
    {
        // The groove across the middle and the thumb where a press would put that position: the
        // control maps client x 0..width-1 onto the range.
        const int32_t middle = (rect.top + rect.bottom) / 2;
        ControlFrame(list, {rect.left + 2, middle - 2, rect.right - 2, middle + 2}, kControlShadow);
        // At least 1, so a very narrow control still gives a usable factor.
        const int64_t width = std::max(1, rect.Width() - 1);
        // Taken in 64 bits, as the difference of two 32-bit limits, and the product below, can
        // exceed 32 bits.
        const int64_t span = int64_t(track->GetRangeMax()) - track->GetRangeMin();
        // With a range of 0 to 100, position 25 and a control 201 wide, this is 25 * 200 / 100 =
        // 50. An empty range puts the thumb at 0 and avoids dividing by zero.
        const int32_t x = span > 0 ? int32_t((int64_t(track->GetPos()) - track->GetRangeMin()) * width / span) : 0;
        // Half the thumb's width is an eighth of the control's, held between 2 and 5: a width of
        // 24 gives 3, a width of 201 gives 5. The thumb is then 2 * half + 1 wide, centred on x.
        const int32_t half = std::max(2, std::min(5, rect.Width() / 8));
        const UiRect thumb{rect.left + x - half, rect.top + 1, rect.left + x + half + 1, rect.bottom - 1};
        ControlBevel(list, thumb, false);
        ControlItem(frontEnd, path + "/thumb", std::to_string(track->GetPos()), thumb, rect, enabled, 0);
    }
    else
        ControlText(list, rect, text, enabled ? kControlText : kControlGreyText, false);
    // The control's own item follows those of its rows or parts, and its clip is its whole
    // rectangle.
    ControlItem(frontEnd, path, text, rect, rect, enabled, check);
    list.PopClipRect();
    return true;
}

// Paints the grid cell by cell: back, grid lines, tree button, check box, picture mark, then text
// or the edit state. It pushes no clip for the whole grid, relying on the one Draw has set.
void ImGuiControlDrawer::DrawGrid(ImGuiFrontEnd& frontEnd, GridControl& grid, const UiRect& rect, ImDrawList& list)
{
    Desktop& desktop = frontEnd.GetDesktopModel();
    const WindowId window = grid.GetHandle();
    const std::string path =
        desktop.GetWindowText(desktop.GetParent(window)) + "/" + std::to_string(desktop.GetChildId(window));
    const auto colour = [&](const char* name) {
        ColourRef value = 0;
        grid.GetColour(name, value);
        return ControlColour(value);
    };
    const UiPoint corner{rect.left, rect.top};
    // Laid under everything, so it shows wherever no cell covers the grid.
    ControlFill(list, rect, colour("BackColorBkg"));
    const GridBlock selection = grid.GetSelection();
    UiRect client;
    grid.GetClientRect(client);
    // Owner-drawn cells are drawn into one canvas of the grid's size, shown over the cells' backs.
    Canvas owner(client.Width(), client.Height());
    bool anyOwnerDrawn = false;
    const int32_t rows = grid.GetRowCount();
    const int32_t columns = grid.GetColumnCount();
    for (int32_t row = 0; row < rows; ++row)
    {
        UiRect first;
        bool rowShown = false;
        for (int32_t column = 0; column < columns; ++column)
        {
            UiRect cell;
            // A cell without a rectangle is skipped rather than ending the loop, since cells
            // further on may still be shown.
            if (!grid.GetCellRect(row, column, cell))
                continue;
            // Keeps the row's first shown cell, whose top decides after the column loop whether
            // the rows have run past the bottom.
            if (!rowShown)
                first = cell;
            // Set before the bottom test below, as the test that ends the row loop needs it to be
            // true for a row that breaks out here.
            rowShown = true;
            if (cell.top >= client.bottom)
                break;
            const UiRect at = ControlOffset(cell, corner);
            const bool fixed = row < grid.GetFixedRows() || column < grid.GetFixedColumns();
            // Selection bounds are inclusive at both ends, and fixed cells are never shown as
            // selected.
            const bool selected = !fixed && row >= selection.row && row <= selection.lastRow &&
                                  column >= selection.column && column <= selection.lastColumn;
            const bool editing = grid.IsEditing() && row == grid.GetRow() && column == grid.GetColumn();
            const Variant back = grid.GetCell(GridCellSetting::BackColour, row, column);
            const Variant fore = grid.GetCell(GridCellSetting::ForeColour, row, column);
            int32_t value = 0;
            // Precedence is fixed, selected, the cell's own colour, then the grid's default. ToInt
            // writes value inside the condition, and it is read only when that condition held; the
            // text colour below reuses the same variable in the same way.
            ImU32 backColour = fixed      ? colour("BackColorFixed")
                               : selected ? colour("BackColorSel")
                               : back.ToInt(value) && !back.IsEmpty() ? ControlColour(uint32_t(value))
                                                                      : colour("BackColor");
            ImU32 textColour = fixed      ? colour("ForeColorFixed")
                               : selected ? colour("ForeColorSel")
                               : fore.ToInt(value) && !fore.IsEmpty() ? ControlColour(uint32_t(value))
                                                                      : colour("ForeColor");
            // Replaces both colours chosen above, so the cell being edited looks like an edit box
            // even when selected.
            if (editing)
            {
                backColour = kControlWindow;
                textColour = kControlText;
            }
            ControlFill(list, at, backColour);
            // Each cell draws only its bottom and right lines, on its own last pixels, so
            // neighbours do not double them.
            list.AddLine(ControlVec(at.left, at.bottom - 1), ControlVec(at.right, at.bottom - 1), colour("GridColor"));
            list.AddLine(ControlVec(at.right - 1, at.top), ControlVec(at.right - 1, at.bottom), colour("GridColor"));
            UiRect textArea = at;
            // From here textArea's left edge moves right past the tree indent and then the check
            // box, so that the text starts clear of both.
            if (column == grid.GetOutlineColumn() && !fixed)
            {
                textArea.left += grid.GetTreeIndent(row);
                UiRect button;
                if (grid.GetNodeButtonRect(row, button))
                {
                    button = ControlOffset(button, corner);
                    const int32_t cx = (button.left + button.right) / 2;
                    const int32_t cy = (button.top + button.bottom) / 2;
                    // Nine pixels square around the centre: cx = 20 gives 16 up to, but not
                    // including, 25.
                    const UiRect box{cx - 4, cy - 4, cx + 5, cy + 5};
                    ControlFill(list, box, kControlWindow);
                    ControlFrame(list, box, colour("TreeColor"));
                    list.AddLine(ControlVec(cx - 2, cy), ControlVec(cx + 3, cy), colour("TreeColor"));
                    // The horizontal stroke alone reads as a minus; a collapsed node gets the
                    // vertical one too, making a plus.
                    if (grid.GetNodeState(row) == kGridNodeCollapsed)
                        list.AddLine(ControlVec(cx, cy - 2), ControlVec(cx, cy + 3), colour("TreeColor"));
                }
            }
            int32_t checked = 0;
            grid.GetCell(GridCellSetting::Checked, row, column).ToInt(checked);
            // Zero draws no box, 1 a filled one, and other values an empty one.
            if (checked != 0)
            {
                // Width equals height: a cell 20 high gives a box of 14 by 14, with 3 pixels free
                // above and below.
                const UiRect box{textArea.left + 2, at.top + 3, textArea.left + 2 + at.Height() - 6, at.bottom - 3};
                ControlFill(list, box, kControlWindow);
                ControlFrame(list, box, kControlShadow);
                if (checked == 1)
                    ControlFill(list, {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, kControlText);
                textArea.left = box.right + 2;
            }
            int32_t picture = 0;
            grid.GetCell(GridCellSetting::Picture, row, column).ToInt(picture);
            // The picture itself is not drawn; three dots of 2 by 2 pixels, 4 apart, mark that the
            // cell has one.
            if (picture != 0)
                for (int32_t dot = 0; dot < 3; ++dot)
                    ControlFill(list, {textArea.left + 3 + dot * 4, at.bottom - 6, textArea.left + 5 + dot * 4, at.bottom - 4},
                                textColour);
            // The short circuit keeps DrawCell from being called for the cell being edited, so its
            // edit text is drawn instead. Other owner-drawn cells paint into the shared canvas,
            // and their text goes only into the drawn item.
            const bool drawnByOwner = !editing && grid.DrawCell(owner, row, column);
            anyOwnerDrawn = anyOwnerDrawn || drawnByOwner;
            std::string text = editing ? grid.GetEditText() : grid.GetText(row, column);
            if (!drawnByOwner)
                ControlText(list, textArea, editing && desktop.GetFocus() == window ? text + "|" : text, textColour, false);
            if (editing)
            {
                ControlFrame(list, at, kControlDark);
                UiRect button;
                // The button takes precedence; the drop arrow appears only when there is no button
                // and the edit offers choices.
                if (grid.GetCellButtonRect(button))
                {
                    button = ControlOffset(button, corner);
                    ControlBevel(list, button, false);
                    ControlText(list, button, "...", kControlText, true);
                }
                else if (grid.GetEditChoices().kind == GridChoiceList::Kind::Choices)
                {
                    const float ax = float(at.right) - 8.0f;
                    const float ay = float(at.top + at.bottom) * 0.5f;
                    list.AddTriangleFilled(ImVec2(ax - 3, ay - 1), ImVec2(ax + 3, ay - 1), ImVec2(ax, ay + 2), kControlText);
                }
            }
            // The clip is where the text went: the tree's indent shows in it.
            ControlItem(frontEnd, path + "/" + std::to_string(row) + "," + std::to_string(column), text, at, textArea,
                        true, editing ? 1 : 0);
        }
        // Ends the walk at the first row that starts below the client area. Rows with no shown
        // cell do not end it, as visible ones may follow.
        if (rowShown && first.top >= client.bottom)
            break;
    }
    // Uploaded once, after all cells, and skipped when no cell was owner-drawn. The background has
    // alpha 0 so the cells' backs show through. The canvas is built anew in each call, so its
    // serial cannot be compared with the stored one and always is true.
    if (anyOwnerDrawn)
        if (GfxTexture* texture = TextureOf(frontEnd, window, owner, 0x00000000u, true))
            list.AddImage(static_cast<ImTextureID>(texture), ControlVec(rect.left, rect.top),
                          ControlVec(rect.left + owner.GetWidth(), rect.top + owner.GetHeight()));
    ControlItem(frontEnd, path, desktop.GetWindowText(window), rect, rect, desktop.IsEnabled(window), 0);
}
} // namespace Platform
