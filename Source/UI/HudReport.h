// cHudReportWatch: what the head-up panels show, as report lines for a run's output ("-report-hud"): the
// unit sheet (whose it is, its name, health, armour and first weapon), the selection slots (each slot's kind
// and count, with its group label), and the firing and movement selectors beside the behaviours of the
// selected units. A line is given when what it tells changes ("Qv: hud at frame F: ..."), so a run shows each
// step a person took in the panels. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cIngameUI;

class cHudReportWatch
{
public:
    std::vector<std::string> Poll(const cIngameUI* ui, int32_t frame);

    // The three reports as they stand (no frame): the sheet, the slots, the behaviours.
    static std::string DescribeSheet(const cIngameUI* ui);
    static std::string DescribeSlots(const cIngameUI* ui);
    static std::string DescribeBehaviours(const cIngameUI* ui);

private:
    std::string m_Told[3];
};
