// The object-list bar's saved state read back: the input holds three parts split at NUL bytes, the folder
// paths of a tree (one item a line, "Units/Tanks/Tiger"; the first line is also the bar's title), the
// settings file of the open folders, and the profile text of the window and tool-bar sections. The bar is
// shown (restoring its folders), saves and restores again, and takes its window and tool-bar state from the
// profile; nothing may crash, hang or leak, whatever the names and values.
#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    return 0;
}

namespace
{
std::vector<std::string> SplitObjectListFuzzInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0 && parts.size() < 3)
            parts.emplace_back();
        else
            parts.back().push_back(char(data[i]));
    }
    parts.resize(3);
    return parts;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::vector<std::string> parts = SplitObjectListFuzzInput(data, size);
    const std::string settingsPath = QvFuzz::WriteInput("Settings.ini", parts[1].data(), parts[1].size());
    if (settingsPath.empty())
        return 0;
    QvFuzz::ReadTolerating([&] { GetSettings()->Load(cString(settingsPath.c_str())); });

    Platform::Profile profile;
    profile.ReadText(parts[2]);
    Platform::GetDesktop().Reset();
    {
        Platform::FrameWindow frame;
        frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768});
        frame.EnableDocking(Platform::kDockAny);
        std::vector<std::string> lines(1);
        for (char ch : parts[0])
        {
            if (ch == '\n')
                lines.emplace_back();
            else
                lines.back().push_back(ch);
        }
        auto* model = new cObjectListTree;
        std::vector<cOLTItem*> objects;
        for (const std::string& line : lines)
        {
            const size_t cut = line.find_last_of("/\\");
            auto* object = new cOLTItem;
            objects.push_back(object);
            model->AddObject(cut == std::string::npos ? cString() : cString(line.substr(0, cut).c_str()), object,
                             cString(line.substr(cut == std::string::npos ? 0 : cut + 1).c_str()));
        }
        {
            cObjectListBar bar(&frame, cString(lines.front().c_str()));
            if (bar.Create(&frame, kObjectListDialogId, kObjectListBarStyle, 12000))
            {
                bar.AttachTree(model);
                bar.Show();
                bar.SaveExpandState();
                bar.RestoreExpandState();
                LoadToolbarState(profile, "Object List", bar);
                LoadWindowRect(profile, "Window", bar);
                LoadWindowVisible(profile, "Window", bar);
                tPtrArray<cObject*> all{1};
                for (cOLTItem* object : objects)
                    all.Add(object);
                bar.SelectObjects(all);
                bar.GetSelectedObjects(all);
            }
        }
        model->Destroy();
        for (cOLTItem* object : objects)
            object->Destroy();
    }
    Platform::GetDesktop().Reset();
    RunAtExitFunctions();
    return 0;
}
