// The rows of the particular kinds: an owned object's menu and commands with their messages, a rotation's
// axis-and-angle row, and keyed values with their button's picture and the key framer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/KeyFramer.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/PropertyEditors/ObjectClipboard.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Libs/Editor/tests/PropertyRowsFixture.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
// An owned turret, one always held (key 5), a rotation and a keyed float.
class cKindsSample : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cKindsSample)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cKindsSample;
        // The attribute names the one class this property takes; the test below that pastes a
        // wheel counts on the mismatch being refused.
        d.AddProperty(cProperty::InitObjectPtr<&T::GetGun, &T::SetGun>("Gun"))
            ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cGridSampleTurret"));
        // The attribute carries no value of its own: that it is set under this key is what marks
        // the object as held in place, with no menu and no commands.
        d.AddProperty(cProperty::InitObjectPtr<&T::GetFixed, &T::SetFixed>("Fixed"))
            ->SetAttribute(kAttributeFillInPlace, new cAttribute);
        d.AddProperty(cProperty::InitQuat<&T::GetTurn, &T::SetTurn>("Turn"));
        // Only a getter is needed, because GetHeat hands out the address of the member itself and
        // changes go through that pointer.
        d.AddProperty(cProperty::InitKeyedFloat<&T::GetHeat>("Heat"));
    }
    // Frees whichever turret is held at the end; after a cut or clear the pointer is null and the
    // delete does nothing.
    ~cKindsSample() override { delete m_Gun; }
    cGridSampleTurret* GetGun() const { return m_Gun; }
    // Takes ownership of the new turret and frees the old one. Setting the pointer already held
    // must not delete it, or m_Gun would be left pointing at a dead object.
    virtual void SetGun(cGridSampleTurret* gun)
    {
        if (gun != m_Gun)
            delete m_Gun;
        m_Gun = gun;
    }
    cGridSampleTurret* GetFixed() const { return m_Fixed.get(); }
    // The argument is ignored: m_Fixed owns the same turret for the whole life of the sample.
    virtual void SetFixed(cGridSampleTurret*) {}
    tQuat GetTurn() const { return m_Turn; }
    virtual void SetTurn(tQuat turn) { m_Turn = turn; }
    cKeyedFloat* GetHeat() { return &m_Heat; }

    cGridSampleTurret* m_Gun = new cGridSampleTurret;
    std::unique_ptr<cGridSampleTurret> m_Fixed = std::make_unique<cGridSampleTurret>();
    tQuat m_Turn;
    cKeyedFloat m_Heat;
};
QV_DEFINE_DESCRIPTOR(cKindsSample, cReferencedObject, Creatable, &cKindsSample::DescribeClass)

namespace
{
using namespace Platform;

class cKindsListener : public cReferencedObject
{
public:
    // Registers OnMessage once for each of the two numbers. The type filter uses the class id of
    // cReferencedObject, the base class of the sample, not that of cKindsSample.
    cKindsListener()
    {
        for (int32_t number : {kPropertyMsgObjectSet, kPropertyMsgObjectCleared})
            GetMessageManager()->AddListener(cMessageListener::Make<&cKindsListener::OnMessage>(
                this, cMessageListener::kFilterType, nullptr,
                int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), number));
    }
    // The listeners were made with a pointer to this object, so they have to go before it does.
    ~cKindsListener() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cKindsListener::OnMessage>()); }
    // Keeps the numbers in order of arrival, so that one comparison checks order, count and kind
    // together.
    void OnMessage(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

class PropertyKindsTest : public PropertyRowsFixture
{
protected:
    void SetUp() override
    {
        // The clipboard is one instance shared by all tests, so it is emptied on both sides of
        // each test to keep an object from leaking into the next.
        PropertyRowsFixture::SetUp();
        cObjectClipboard::Instance().Clear();
    }
    void TearDown() override
    {
        // The grid goes first, while the sample and the key framer its row editors may use still
        // exist. The key framer test has already dropped it by then, and a second reset does no
        // harm.
        grid.reset();
        ResetPropertyKeyFramer();
        PropertyRowsFixture::TearDown();
        cObjectClipboard::Instance().Clear();
    }
    // This name hides the base's Show, which is why a test with another object calls
    // PropertyRowsFixture::Show in full.
    void Show() { PropertyRowsFixture::Show(&sample); }

    cKindsSample sample;
};

TEST_F(PropertyKindsTest, AnOwnedObjectIsCutClearedAndPastedBackByItsMenu)
{
    Show();
    std::unique_ptr<Menu> menu = grid->GetRowEditor(Row("Gun"))->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    std::string items;
    // Flattens the menu into one string, each item closed by "|" or "(off)|", so text, order,
    // separators and enabled state are compared at once.
    for (size_t i = 0; i < menu->GetItemCount(); ++i)
        items += (menu->GetItem(i).separator ? "---" : menu->GetItem(i).text) + (menu->GetItem(i).enabled ? "|" : "(off)|");
    EXPECT_EQ(items, "&Set|&Clear|---|&Cut|&Copy|&Paste|---|&Load|&Save|---|&Browse|");
    EXPECT_EQ(grid->GetRowEditor(Row("Fixed"))->GetContextMenu(), nullptr) << "an object its owner always holds";

    cKindsListener listener;
    // The 7 marks this turret: finding it again after the paste shows that the contents came back
    // through the clipboard.
    sample.m_Gun->m_Ammo = 7;
    EXPECT_EQ(Value("Gun"), "<cGridSampleTurret>");
    EXPECT_EQ(grid->GetRowEditor(Row("Gun"))->GetObject(), sample.m_Gun);
    grid->RunCommand(Row("Gun"), kPropertyCommandCut);
    EXPECT_EQ(sample.m_Gun, nullptr);
    EXPECT_EQ(Value("Gun"), "<NULL>");
    // Cut on an empty pointer clears it all the same; the clipboard keeps the first cut.
    grid->RunCommand(Row("Gun"), kPropertyCommandCut);
    grid->RunCommand(Row("Gun"), kPropertyCommandPaste);
    ASSERT_NE(sample.m_Gun, nullptr);
    EXPECT_EQ(sample.m_Gun->m_Ammo, 7);
    // The rows of an owned object follow directly below its own row, so the turret's first
    // property is at Row("Gun") + 1.
    EXPECT_EQ(control->GetText(Row("Gun") + 1, 0), "Ammo");
    EXPECT_EQ(control->GetText(Row("Gun") + 1, kPropertyColumnValue), "7") << "the pasted object's rows were made";
    grid->RunCommand(Row("Gun"), kPropertyCommandClear);
    EXPECT_EQ(sample.m_Gun, nullptr);
    // The four entries are the cut, the cut on the empty pointer, the paste and the clear, in that
    // order.
    EXPECT_EQ(listener.numbers, (std::vector<int32_t>{kPropertyMsgObjectCleared, kPropertyMsgObjectCleared,
                                                      kPropertyMsgObjectSet, kPropertyMsgObjectCleared}));
    // A pasted object of a class the property does not take changes nothing.
    cGridSampleWheel wheel;
    cObjectClipboard::Instance().SetObject(&wheel);
    grid->RunCommand(Row("Gun"), kPropertyCommandPaste);
    // The clear above left the pointer null, so null here means the paste put nothing in.
    EXPECT_EQ(sample.m_Gun, nullptr);
    // The always-held object takes no command.
    cGridSampleTurret* fixed = sample.m_Fixed.get();
    grid->RunCommand(Row("Fixed"), kPropertyCommandCut);
    EXPECT_EQ(sample.m_Fixed.get(), fixed);
}

TEST_F(PropertyKindsTest, AColourPaintsAFramedSwatchOfItsRedGreenAndBlueLeavingTheCellsRightEnd)
{
    cGridSampleTank tank;
    tank.m_Paint = 0x80FF0000u; // half-transparent red
    PropertyRowsFixture::Show(&tank);
    cPropertyEditor* paint = grid->GetRowEditor(Row("Paint"));
    ASSERT_NE(paint, nullptr);
    Canvas canvas(100, 20);
    // Starts false, so a true afterwards can only come from DrawValue reporting that it painted
    // the value.
    bool done = false;
    paint->DrawValue(canvas, {0, 0, 100, 20}, done);
    EXPECT_TRUE(done);
    std::vector<uint32_t> pixels;
    const uint32_t background = 0xFF123456u;
    canvas.Rasterise(pixels, background);
    // Pixels lie row by row, 100 to a row: (69, 10) is index 1069. The mask drops the alpha byte
    // and leaves red, green and blue.
    auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y * 100 + x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(10, 10), 0xFF0000u) << "alpha is left out";
    EXPECT_EQ(at(0, 10), 0x000000u) << "the frame";
    // A 100 pixel wide cell less the 30 left free gives a frame over x 0 to 69, so 69 is its last
    // column.
    EXPECT_EQ(at(69, 10), 0x000000u) << "the frame's right edge";
    EXPECT_EQ(at(1, 10), background & 0xFFFFFFu) << "between frame and swatch";
    EXPECT_EQ(at(85, 10), background & 0xFFFFFFu) << "the right 30 pixels";
}

TEST_F(PropertyKindsTest, ARotationIsAHeadingWithItsAxisAndAngleOneLevelDeeper)
{
    Show();
    const int32_t heading = Row("Turn");
    const int32_t axang = Row("Axang");
    ASSERT_EQ(axang, heading + 1);
    EXPECT_EQ(control->GetOutlineLevel(axang), control->GetOutlineLevel(heading) + 1);
    // The heading has no text of its own; the value is shown and edited in the row below.
    EXPECT_EQ(Value("Turn"), "");
    EXPECT_EQ(Value("Axang"), "0,0,0,0");
    // Each step needs the one before it: the cell must be current before the edit starts, and the
    // edit open before its text is set and committed.
    ASSERT_TRUE(control->SetCurrentCell(axang, kPropertyColumnValue));
    ASSERT_TRUE(control->StartEdit());
    control->SetEditText("0,0,1,90");
    ASSERT_TRUE(control->CommitEdit());
    // 90 degrees about z gives a quaternion of the half angle: w = cos 45 and z = sin 45, both
    // 0.7071068.
    EXPECT_NEAR(sample.m_Turn.w, 0.7071068f, 1e-5f);
    EXPECT_NEAR(sample.m_Turn.z, 0.7071068f, 1e-5f);
    // Only the axis at the start of the text is compared, since the angle is worked back from the
    // rounded quaternion and need not read exactly 90.
    EXPECT_EQ(Value("Axang").rfind("0,0,1", 0), 0u) << Value("Axang");
}

TEST_F(PropertyKindsTest, AKeyedValuesButtonShowsItsKeysAndOpensTheOneKeyFramer)
{
    sample.m_Heat.Keys.Add({0.0f, 1.0f});
    Show();
    const int32_t heat = Row("Heat");
    // Reads the picture from the cell at every call, so the same lambda serves before and after
    // the refresh.
    auto picture = [&] {
        int32_t id = 0;
        control->GetCell(GridCellSetting::Picture, heat, kPropertyColumnEditor).ToInt(id);
        return id;
    };
    EXPECT_EQ(picture(), kPropertyKeyedPicture);
    // The key is added straight to the object, past the grid, so the picture is looked at only
    // after RefreshAll. One key and two keys show different pictures.
    sample.m_Heat.Keys.Add({10.0f, 2.0f});
    grid->RefreshAll();
    EXPECT_EQ(picture(), kPropertyKeysPicture);
    EXPECT_EQ(Value("Heat"), "");

    // Asking for the framer does not make one; the first press of the button does.
    EXPECT_EQ(GetPropertyKeyFramer(), nullptr);
    grid->OnCellButton(heat);
    CPropertyKeyFramer* framer = GetPropertyKeyFramer();
    ASSERT_NE(framer, nullptr);
    EXPECT_EQ(framer->GetObject(), &sample);
    EXPECT_TRUE(framer->IsWindowVisible());
    grid->OnCellButton(heat);
    EXPECT_EQ(GetPropertyKeyFramer(), framer) << "one framer for the program";
    // The row's editor goes with the grid: the framer lets go of the object and hides.
    grid.reset();
    // The pointer is still usable here because the framer outlives the grid; it is reset in
    // TearDown.
    EXPECT_EQ(framer->GetObject(), nullptr);
    EXPECT_FALSE(framer->IsWindowVisible());
}
} // namespace
} // namespace EditorTest
