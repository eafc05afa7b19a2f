// A settings file loaded by the store, its sections under "Editor\PropertyWindows" read as property
// window placements, then every named window opened: each stands within the desktop's range with column
// widths a person could have set.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Platform/Ui/Desktop.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
class cPlacementFuzzObject : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPlacementFuzzObject)
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cPlacementFuzzObject::GetValue, &cPlacementFuzzObject::SetValue>("Value"));
    }
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }
    int32_t m_Value = 1;
};
QV_DEFINE_DESCRIPTOR(cPlacementFuzzObject, cReferencedObject, Creatable, &cPlacementFuzzObject::DescribeClass)

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Settings.ini", data, size);
    // No path means the input could not be written; it is skipped and not counted as a failure.
    if (path.empty())
        return 0;
    Platform::GetDesktop().Reset();
    QvFuzz::ReadTolerating([&] { GetSettings()->Load(cString(path.c_str())); });
    // Fetched for each input and not kept between runs, because the exit functions below end the
    // manager.
    cPropertyWindowManager& manager = GetPropertyWindowManager();
    manager.LoadPlacements();
    // The names are copied out first, so the loop below runs over a fixed list whatever opening a
    // window does to the manager's own.
    std::vector<cString> names;
    for (int32_t i = 0; i < manager.GetPlacementCount(); ++i)
        names.push_back(manager.GetPlacement(i).name);
    // Sized once, so the addresses handed to the windows stay valid. The vector also outlives the
    // exit functions, which run before it is destroyed.
    std::vector<cPlacementFuzzObject> objects(names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Every name read from the file has to open a window, however odd it is.
        cPropertyWindow* window = manager.OpenNewWindow(names[i], &objects[i]);
        if (window == nullptr)
            std::abort();
        Platform::UiRect rect;
        window->GetWindowRect(rect);
        const int32_t extent = Platform::kMaxWindowExtent;
        // The corner and the size are bounded separately, so a right edge may lie at up to twice
        // the extent: left at extent plus a width of extent.
        if (rect.left < -extent || rect.top < -extent || rect.left > extent || rect.top > extent ||
            rect.Width() < 0 || rect.Height() < 0 || rect.Width() > extent || rect.Height() > extent)
            std::abort();
        for (int32_t column = 0; column < 3; ++column)
        {
            const int32_t twips = window->GetGridControl().GetColumnWidth(column);
            if (twips < 0 || twips > 60000)
                std::abort();
        }
    }
    // Saves while the windows are still open and the manager still exists.
    manager.SavePlacements();
    // The manager and the store go with the exit list, as at the program's end.
    RunAtExitFunctions();
    // The next input runs in the same process, so the desktop is reset again once the manager is
    // gone.
    Platform::GetDesktop().Reset();
    return 0;
}
