// A profile's text read as the property grid's column widths, then an object shown: every width the
// grid takes is one a person could have set, and nothing is read outside the grid.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Profile.h"
#include "Source/ClassLists.h"

namespace
{
// One int property is enough to give the grid a row to show.
class cWidthsFuzzObject : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cWidthsFuzzObject)
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cWidthsFuzzObject::GetValue, &cWidthsFuzzObject::SetValue>("Value"));
    }
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }
    int32_t m_Value = 1;
};
QV_DEFINE_DESCRIPTOR(cWidthsFuzzObject, cObject, Creatable, &cWidthsFuzzObject::DescribeClass)
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::Profile profile;
    // The length is passed along, so NUL bytes in the input reach the profile reader instead of
    // ending the text.
    profile.ReadText(std::string(reinterpret_cast<const char*>(data), size));
    Platform::FrameWindow frame;
    frame.CreateFrame("Fuzz", Platform::kStyleOverlappedWindow | Platform::kStyleVisible, {0, 0, 400, 300});
    Platform::GridControl control;
    control.CreateGrid(frame.GetHandle(), 2030, {0, 0, 400, 300});
    {
        // The inner block ends the grid before the control it was given is destroyed below. The
        // section name is the one an input must use for its widths to be read.
        cPropertyGrid grid(&control, "Editor\\PropertyWindows\\Fuzz", nullptr, &profile);
        cWidthsFuzzObject object;
        grid.ShowObject(&object);
        grid.RefreshAll();
        for (int32_t column = 0; column < 3; ++column)
        {
            const int32_t twips = control.GetColumnWidth(column);
            // A twip is 1/1440 inch, so the upper bound is a little under 42 inches.
            if (twips < 0 || twips > 60000)
                std::abort();
        }
        // Sends the widths taken from the input through the writing side too, into the section
        // they came from.
        grid.SaveColumnWidths("Editor\\PropertyWindows\\Fuzz");
    }
    // The control was created inside the frame, so it goes first.
    control.DestroyWindow();
    frame.DestroyWindow();
    return 0;
}
