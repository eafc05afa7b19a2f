/*
 * Builds short text reports of what the in-game panels show and hands back the ones that changed.
 * Poll has the three Describe methods read the interface afresh, compares their strings with the
 * last ones kept in m_Told, and turns differences into lines stamped with the frame. The Describe
 * methods are static and keep nothing between calls, so they can also be used without a watch. A
 * null interface is accepted throughout and gives fixed texts such as "no sheet".
 */
#include "Source/UI/HudReport.h"

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Runtime/Array.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/LedSelector.h"
#include "Source/UI/SelectionPanel.h"
#include "Source/UI/SelectionSlot.h"

namespace
{
// A widget's text with each code unit narrowed to its low byte, as the run's other report lines narrow.
std::string HudReportNarrow(const cWString& text)
{
    // Narrowing loses information above 0xFF: the code unit 0x0141 becomes 0x41, which prints as
    // "A". Two different texts can therefore read alike in the report.
    std::string narrow;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        narrow += char(uint8_t(text[i] & 0xFF));
    return narrow;
}

// The text of a shown text widget of "InGameUI"; a hidden or missing one reads as "-".
std::string HudReportText(const char* widget)
{
    // The quotes are added just to real text, so a shown but empty widget reads as two quotes and
    // stays distinct from "-".
    const cVitrelText* text = FindTextWidget("InGameUI", widget);
    return text != nullptr && text->IsShown() ? "\"" + HudReportNarrow(text->GetText()) + "\"" : "-";
}
} // namespace

std::string cHudReportWatch::DescribeSheet(const cIngameUI* ui)
{
    cSelectionPanel* panel = ui != nullptr ? ui->GetSelectionPanel() : nullptr;
    if (panel == nullptr || !panel->IsSheetShown())
        return "no sheet";
    const std::vector<cQVEntity*> listed = panel->GetListed();
    // The first listed entity stands for the sheet. Both an empty list and an entity without a
    // string id give "-", and the emptiness test has to come first because front() needs an
    // element.
    const std::string whose = listed.empty() || listed.front()->GetStringID().empty() ? "-" : listed.front()->GetStringID();
    return "sheet of " + whose + ": name " + HudReportText("SU_Name") + ", health " + HudReportText("SU_HP") +
           ", armour " + HudReportText("SU_Armor") + ", weapon " + HudReportText("SU_Name_1");
}

std::string cHudReportWatch::DescribeSlots(const cIngameUI* ui)
{
    cSelectionPanel* panel = ui != nullptr ? ui->GetSelectionPanel() : nullptr;
    std::string text;
    for (int32_t i = 0; panel != nullptr && i < panel->GetSlotCount(); ++i)
    {
        const cSelectionSlot* slot = panel->GetSlot(i);
        const tArray<cQVEntity*> entities = slot->GetEntities();
        // Skipped slots still use up their index, so the printed numbers are panel positions and
        // may have gaps, as in "slots 0 A x3, 2 B x1".
        if (!slot->IsVisible() || entities.GetCount() == 0)
            continue;
        // The key name of the first entity speaks for the whole slot, and the count follows it.
        // The entity count checked above is what makes entities[0] valid.
        text += (text.empty() ? "" : ", ") + std::to_string(i) + " " +
                cSelectionPanel::KeyOf(entities[0]).Name + " x" + std::to_string(entities.GetCount());
        if (const auto* label = dynamic_cast<const cVitrelText*>(slot->GetGroupLabel()); label != nullptr && label->IsShown())
            text += " group " + HudReportNarrow(label->GetText());
        if (slot->GetKind() == cSelectionSlot::kKindMounted)
            text += " mounted";
    }
    return text.empty() ? "no slots" : "slots " + text;
}

std::string cHudReportWatch::DescribeBehaviours(const cIngameUI* ui)
{
    std::string text;
    for (const cLedSelector* selector :
         {ui != nullptr ? ui->GetFiringBehaviourGadget() : nullptr, ui != nullptr ? ui->GetMovementBehaviourGadget() : nullptr})
    {
        // One missing selector discards what was already written for the other, so the report
        // covers both or neither.
        if (selector == nullptr)
            return "no selectors";
        // What a person sees of it: the lit LEDs, and whether its first area takes a click.
        std::string lit;
        // Several LEDs can be lit at once when the selected units differ. LEDs 0 and 2 give "0+2".
        for (int32_t i = 0; i < selector->GetCount(); ++i)
            if (selector->GetLed(i)->GetValue() != 0)
                lit += (lit.empty() ? "" : "+") + std::to_string(i);
        const cVitrelWidget* area = FindInterfaceWidget(cString("InGameUI"), selector->ClickAreaNames(0).front());
        text += (text.empty() ? "selectors " : ", ") + std::string(selector->GetName().GetText()) + " lit " +
                (lit.empty() ? "none" : lit) + (area != nullptr && area->IsEnabled() ? "" : " (not clickable)");
    }
    std::string units;
    // The units come from the "Selection" group and not from the selectors, so the line shows both
    // sides and a mismatch can be seen. A unit with id A, firing 1 and movement 2 adds " A 1/2".
    if (const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Selection")))
        for (tClassSetIterator<cActorEntity> it(group->GetMembers(), cActorEntity::GetClassDescriptor());
             cActorEntity* actor = it.Next();)
            units += " " + (actor->GetStringID().empty() ? std::string("-") : actor->GetStringID()) + " " + std::to_string(actor->GetFiringBehavior()) + "/" +
                     std::to_string(actor->GetMovementBehavior());
    return text + (units.empty() ? "" : "; selected firing/movement:" + units);
}

std::vector<std::string> cHudReportWatch::Poll(const cIngameUI* ui, int32_t frame)
{
    const std::string now[3] = {DescribeSheet(ui), DescribeSlots(ui), DescribeBehaviours(ui)};
    std::vector<std::string> lines;
    // m_Told starts with empty strings and no report is ever empty, so the first Poll returns
    // three lines. After that an unchanged panel adds nothing.
    for (int32_t i = 0; i < 3; ++i)
        if (now[i] != m_Told[i])
        {
            m_Told[i] = now[i];
            lines.push_back("Qv: hud at frame " + std::to_string(frame) + ": " + now[i]);
        }
    return lines;
}
