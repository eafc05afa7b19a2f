// cScenarioMenu ("ScenarioMenu"): the scenarios the player has unlocked, from "Inf/Vitrel/ScenarioItems.inf"
// (entry i of its "ScenarioItems" section unlocked by bit i mod 32 of the progress word, or open from the start
// when its second value is "Open"; every one with the debug switch on), each under the "Name" of its description, with its "Description" and picture; the
// difficulty; Start makes a scenario of the selected level and goes to the diary. Rows only grow, one per
// name, for the life of the screen. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

inline constexpr const char* kScenarioItemsPath = "Inf/Vitrel/ScenarioItems.inf";
inline constexpr const char* kNoScenarioDescription = "No description.";

// One "Item" of the section: its entry number (which counts every entry) and its level's base name. An item
// whose second value is "Open" (any letter case) is listed for every profile: the progress word of a new
// player has no bit set, and the data decides what such a player may pick first.
struct tScenarioEntry
{
    int32_t Entry = 0;
    cString Level;
    bool Open = false;
};
// The items of the file's content in file order; none without the section. Never throws.
std::vector<tScenarioEntry> ParseScenarioItems(const cString& name, const cString& content);

struct tScenarioItem
{
    cString Level;
    cString Name;
    cString Description;
};

class cScenarioMenu : public cDialog
{
public:
    explicit cScenarioMenu(const cString& name);

    void OnShow();
    void Update();
    void StartGame();
    void OnBack() { SwitchTo("NewGameMenu"); }
    void OnEasy();
    void OnNormal();
    void OnHard();

    // Appends the unlocked items not listed yet.
    void BuildList();
    const std::vector<tScenarioItem>& GetItems() const { return m_Items; }
    int32_t GetShownIndex() const { return m_ShownIndex; }

private:
    float m_MarkerX = 0.0f;
    float m_MarkerY = 0.0f;
    int32_t m_ShownIndex = -1;
    std::vector<tScenarioItem> m_Items;
};
