// The descriptors of the terrain's and the in-game interface's reflected classes: names, bases, creation by
// class name, own properties with their kinds in order and without attributes, and what a class made by
// name starts with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TileServer.h"
#include "Source/UI/CommandMarker.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/MiniMap.h"
#include "Source/UI/UnitStateIcons.h"

namespace
{
// One expected property: the name it is looked up by and the value its GetKind must equal.
struct tPropertyRow
{
    const char* name;
    int32_t kind;
};

// What one class must report. The list holds just what the class adds to its base, so an empty one
// does not mean a class without properties: cMiniMap has an empty list and still answers to
// "Visible" through its base.
struct tClassRow
{
    const char* name;
    const char* base;
    bool creatable;
    std::vector<tPropertyRow> own;
};

// The property names a class adds to its base's, in order.
std::vector<std::string> OwnPropertyNames(cClassDescriptor* descriptor)
{
    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    // This relies on a descriptor's full list beginning with its base's names: the base's count is
    // then the index of the first own name. A class without a base starts at 0, so its whole list
    // counts as its own.
    const int32_t inherited = descriptor->GetBase() != nullptr ? descriptor->GetBase()->GetAllPropertyNames().GetCount() : 0;
    std::vector<std::string> own;
    for (int32_t i = inherited; i < all.GetCount(); ++i)
        own.push_back(all[i].GetText());
    return own;
}

// Returns nullptr both for an unknown name and for a class that cannot be created, so a null alone
// does not tell which it was. The caller owns the object and ends it with Delete().
cObject* Create(const char* name)
{
    cClassDescriptor* descriptor = cClassRegistry::FindClass(name);
    return descriptor != nullptr ? descriptor->CreateInstance() : nullptr;
}

TEST(ReflectedInterfaceClasses, NamesBasesCreationAndPropertiesAreTheGamesOwn)
{
    // cHPBar, cPointer and cPointerManager are the rows that are registered but not creatable:
    // FindClass must find them, while CreateInstance must return nullptr.
    const tClassRow rows[] = {
        {"cTileServer", "cObject", true, {{"Tiles", kPropertyObjectPtrList}}},
        {"cTileHolder", "cObject", true, {{"Filename", kPropertyString}, {"Id", kPropertyInt}}},
        {"cMapVisualization", "cObject", true, {{"TileServer", kPropertyObjectPtr}}},
        {"cMiniMap", "cHUDPanel", true, {}},
        {"cHPBar", "cReferencedObject", false, {}},
        {"cHPBar3d", "cHPBar", true, {}},
        {"cHPBar2d", "cHPBar", true, {}},
        {"cCommandMarker", "cReferencedObject", true, {{"Decal", kPropertyObjectRef}, {"Pos", kPropertyVec3}}},
        {"cIngameUI", "cUIMode", true, {{"countDown", kPropertyObjectPtr}}},
        {"cUnitStateIconManager", "cReferencedObject", true, {}},
        {"cUnitStateIcons", "cReferencedObject", true, {}},
        {"cUIMode", "cReferencedObject", true, {}},
        {"cPointer", "cReferencedObject", false, {}},
        {"cPointerManager", "cReferencedObject", false, {}},
        {"cQVHotKeys", "cReferencedObject", true, {{"Enabled", kPropertyBool}}},
    };
    const int32_t attributeKeys[] = {kAttributeRequiredClass, kAttributeEnumeration, kAttributeFillInPlace,
                                     kAttributeTransient,     kAttributeHidden,      kAttributeUnchecked,
                                     kAttributeEditor};
    for (const tClassRow& row : rows)
    {
        // Adds the class name to each failure reported below, since the expectations themselves
        // are the same for every row.
        SCOPED_TRACE(row.name);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(row.name);
        // The descriptor is used right after this, so a missing class ends the whole test here and
        // the rows behind it are not checked.
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->GetName(), row.name);
        ASSERT_NE(descriptor->GetBase(), nullptr);
        EXPECT_EQ(descriptor->GetBase()->GetName(), row.base);
        EXPECT_EQ(descriptor->IsCreatable(), row.creatable);
        std::vector<std::string> expectedNames;
        for (const tPropertyRow& property : row.own)
            expectedNames.push_back(property.name);
        // Comparing whole vectors also catches an additional property or a changed order, which
        // the lookups by name below would let through.
        EXPECT_EQ(OwnPropertyNames(descriptor), expectedNames);
        for (const tPropertyRow& property : row.own)
        {
            cProperty* found = descriptor->FindProperty(property.name);
            ASSERT_NE(found, nullptr) << property.name;
            EXPECT_EQ(found->GetKind(), property.kind) << property.name;
            for (const int32_t key : attributeKeys)
                EXPECT_EQ(found->GetAttribute(key), nullptr) << property.name << " attribute " << key;
        }
        // Creation must agree with IsCreatable in both directions: an object where the row says
        // true, nullptr where it says false.
        cObject* made = descriptor->CreateInstance();
        EXPECT_EQ(made != nullptr, row.creatable);
        if (made != nullptr)
        {
            // The object must name the very descriptor that made it. A class that forgot its own
            // descriptor and answered with its base's would fail here.
            EXPECT_EQ(made->GetDescriptor(), descriptor);
            made->Delete();
        }
    }
}

TEST(ReflectedInterfaceClasses, TheMinimapIsAPanelWithTheInheritedVisibleAndAskedModifiers)
{
    cClassDescriptor* descriptor = cMiniMap::GetClassDescriptor();
    cProperty* visible = descriptor->FindProperty("Visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetKind(), kPropertyBool);
    // The same pointer, not just the same name: the minimap uses the panel's property object and
    // registers no second one.
    EXPECT_EQ(visible, cHUDPanel::GetClassDescriptor()->FindProperty("Visible"));

    // A dynamic_cast of nullptr gives nullptr, so the assertion below covers an unknown class, a
    // failed creation and an object of another type alike.
    auto* map = dynamic_cast<cMiniMap*>(Create("cMiniMap"));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->IsOn()); // made by name: no widgets, no level
    visible->SetBool(map, false);
    EXPECT_FALSE(map->GetVisible());
    EXPECT_FALSE(map->IsControlHeld()); // no input query
    EXPECT_EQ(map->GetTargetEntity(), nullptr);

    cInputState input;
    SetInputFeed(&input);
    SetInputQuery(&input);
    // The two key codes must stay apart: 17 turns on only IsControlHeld, and 16, after 17 is
    // released, only IsShiftHeld.
    input.KeyDown(17);
    EXPECT_TRUE(map->IsControlHeld());
    EXPECT_FALSE(map->IsShiftHeld());
    input.KeyUp(17);
    input.KeyDown(16);
    EXPECT_FALSE(map->IsControlHeld());
    EXPECT_TRUE(map->IsShiftHeld());
    // Both globals point at the local input state, so they are reset before it goes out of scope.
    // Otherwise later tests would read a dead object.
    SetInputFeed(nullptr);
    SetInputQuery(nullptr);

    map->Refresh();
    EXPECT_EQ(map->GetTextureUploads(), 0); // not set up
    map->Delete();
}

TEST(ReflectedInterfaceClasses, TheBarsShareOneBaseBuiltBeforeThem)
{
    // The derived class is asked for first on purpose. Its base must have the lower class id all
    // the same.
    cClassDescriptor* bar3d = cHPBar3d::GetClassDescriptor();
    cClassDescriptor* bar = cHPBar::GetClassDescriptor();
    EXPECT_EQ(bar3d->GetBase(), bar);
    EXPECT_EQ(cHPBar2d::GetClassDescriptor()->GetBase(), bar);
    EXPECT_EQ(cClassRegistry::FindClass("cHPBar"), bar);
    EXPECT_LT(bar->GetClassId(), bar3d->GetClassId());
    EXPECT_TRUE(bar3d->IsKindOf(bar));
    // The interface's mode base comes before the interface.
    EXPECT_LT(cIngameUI::GetClassDescriptor()->GetBase()->GetClassId(), cIngameUI::GetClassDescriptor()->GetClassId());
}

TEST(ReflectedInterfaceClasses, ObjectsMadeByNameStartWithTheGamesValues)
{
    // The base of both bars is registered, yet asking for it by name gives no object.
    EXPECT_EQ(Create("cHPBar"), nullptr);

    auto* bar3d = dynamic_cast<cHPBar3d*>(Create("cHPBar3d"));
    ASSERT_NE(bar3d, nullptr);
    EXPECT_FLOAT_EQ(bar3d->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(bar3d->GetHeight(), 3.0f);
    EXPECT_EQ(bar3d->GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(bar3d->GetBackColour(), 0x80808080u);
    EXPECT_FLOAT_EQ(bar3d->GetMax(), 100.0f);
    EXPECT_FLOAT_EQ(bar3d->GetValue(), 100.0f); // a negative start value is the maximum
    bar3d->SetValue(25.0f);
    // 25 of the maximum 100 is 0.25.
    EXPECT_FLOAT_EQ(bar3d->GetFraction(), 0.25f);
    bar3d->Delete();

    auto* bar2d = dynamic_cast<cHPBar2d*>(Create("cHPBar2d"));
    ASSERT_NE(bar2d, nullptr);
    EXPECT_FLOAT_EQ(bar2d->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(bar2d->GetHeight(), 1.0f);
    EXPECT_EQ(bar2d->GetColour(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(bar2d->GetValue(), 100.0f);
    bar2d->Delete();

    auto* holder = dynamic_cast<cTileHolder*>(Create("cTileHolder"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetId(), -1);
    EXPECT_EQ(holder->GetFilename(), "");
    // Reads the id through the reflected property too, which must reach the same value as the
    // getter.
    EXPECT_EQ(cClassRegistry::FindClass("cTileHolder")->FindProperty("Id")->GetInt(holder), -1);
    holder->Delete();

    auto* tiles = dynamic_cast<cTileServer*>(Create("cTileServer"));
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetTileCount(), 0);
    tiles->Delete();

    auto* marker = dynamic_cast<cCommandMarker*>(Create("cCommandMarker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetDecal().Get(), nullptr);
    marker->Delete();

    auto* ui = dynamic_cast<cIngameUI*>(Create("cIngameUI"));
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetCountDown(), nullptr);
    ui->Delete();
}

// The referrer counts follow the marker: 1 on the first object, then 0 there and 1 on the second,
// then 0 on both. The marker is declared last, so it is destroyed before the objects it may refer
// to.
TEST(ReflectedInterfaceClasses, ANewDecalTakesTheMarkerOffTheOldDecalsReferrers)
{
    cReferencedObject first;
    cReferencedObject second;
    cCommandMarker marker;
    cProperty* decal = cCommandMarker::GetClassDescriptor()->FindProperty("Decal");
    ASSERT_NE(decal, nullptr);
    marker.SetDecal(tObjectRef<>(&first));
    EXPECT_EQ(first.GetReferrers().GetCount(), 1);
    // Through the reflected setter, as a level file or the editor sets it.
    ASSERT_TRUE(decal->SetObjectRef(&marker, tObjectRef<>(&second)));
    EXPECT_EQ(first.GetReferrers().GetCount(), 0);
    EXPECT_EQ(second.GetReferrers().GetCount(), 1);
    EXPECT_EQ(decal->GetObjectRef(&marker)->Get(), &second);
    marker.SetDecal(tObjectRef<>());
    EXPECT_EQ(second.GetReferrers().GetCount(), 0);
}

TEST(ReflectedInterfaceClasses, TheInterfaceOwnsItsCountdown)
{
    int deaths = 0;
    // Counts its own destruction through a pointer to the test's counter, so the test sees when
    // the interface deletes a panel it was given.
    class cPanel : public cCountDown
    {
    public:
        explicit cPanel(int* deaths) : m_Deaths(deaths) {}
        ~cPanel() override { ++*m_Deaths; }

    private:
        int* m_Deaths;
    };
    auto* ui = new cIngameUI();
    auto* panel = new cPanel(&deaths);
    ui->SetCountDown(panel);
    // Setting the held panel again must not delete it, or the interface would be left with a
    // dangling pointer.
    ui->SetCountDown(panel); // the one held stays
    EXPECT_EQ(deaths, 0);
    // A different panel replaces the held one, which is deleted at once: one death. The new panel
    // dies with the interface below: two.
    ui->SetCountDown(new cPanel(&deaths));
    EXPECT_EQ(deaths, 1);
    ui->Delete();
    EXPECT_EQ(deaths, 2);
}
} // namespace
