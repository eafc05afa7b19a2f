// cHintsDialog ("HintsDialog"): the player's hints during a mission. "Inf/hints.inf" lists them: every
// top-level section is a category, each section inside it one hint (an optional "Image" its picture); titles
// and texts are text ids made from the names in capitals ("HINTS_" + category, + "_" + hint, + "_NAME").
// Each opening first selects the hint (the "Hints" key: the first of the first category; the automatic
// hints: theirs, by exact name), then shows the screen; the game is blocked behind it. Previous and Next page
// round the category; "NeverAgain" writes "Options"/"Hints" at once. A file without categories, or a category
// without hints, shows nothing to page and an empty text. The dialog answers the game's hint window while it
// lives. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/UI/Dialog/Dialog.h"

inline constexpr const char* kHintsFile = "Inf/hints.inf";

struct sHintPage
{
    cString Name;
    cString Image;
};

struct sHintCategory
{
    cString Name;
    tArray<sHintPage> Hints{1};
};

// The categories of a hints file in file order; false (and none) for a file that cannot be read.
bool ReadHintsFile(const cString& file, tArray<sHintCategory>& categories);
// The text ids, in capitals: the category's, the hint's (the category's + "_" + hint).
cString HintCategoryTextId(const cString& category);
cString HintTextId(const cString& category, const cString& hint);
// "#i<hint>_NAME# (#i<category># n/count)".
cString HintTitleLine(const cString& category, const cString& hint, int32_t position, int32_t count);

class cHintsDialog : public cDialog, public cHintWindowSeam
{
public:
    QV_DECLARE_DESCRIPTOR(cHintsDialog)

    explicit cHintsDialog(const cString& name);
    ~cHintsDialog() override;

    // Chooses the hint the next showing shows: exact names; an unknown one falls back to index 0.
    void SelectHint(const cString& category, const cString& hint) override;
    // The game's hint window: selects, then shows the screen.
    void ShowHint(const cString& category, const cString& hint) override;
    bool IsScreenActive() override { return IsShown(); }

    void OnShown();
    void OnCategorySelected();
    void OnNeverAgain();
    void OnPrevious();
    void OnNext();
    void OnClose();

    int32_t GetCategoryCount() const { return m_Categories.GetCount(); }
    int32_t GetCurrentCategory() const { return m_CurrentCategory; }
    int32_t GetCurrentHint() const { return m_CurrentHint; }

private:
    void LoadHints();
    void Refresh();
    void MoveSelection();
    int32_t HintsInCategory() const;

    tVec2 m_SelectionOrigin;
    tArray<sHintCategory> m_Categories{1};
    int32_t m_CurrentCategory = 0;
    int32_t m_CurrentHint = 0;
};
