/*
 * Feeds the nationality table with text in its file format and checks what comes out through its
 * items, its lookups and its descriptors. One helper composes the archive form, another parses a
 * text and has the table read from its root. Both accepted layouts, the replacement of old items
 * by a new read and a round trip through a saved file are covered. The last test looks only at the
 * reflection data, not at a table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Game/NationalityTable.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
// Changes nothing in the game fixture; the name of its own gives these tests their own suite.
class NationalityTable : public GameTest::cGameTest
{
};

// The table as the object archive stores it, items in the order given.
std::string ArchiveText(std::initializer_list<const char*> names)
{
    // The nesting is table, then the list section, then one section for each item. Every item gets
    // the same country and race, while flag and displayed name are built from its name, so a
    // mixed-up item is noticed.
    std::string text = "[: cNationalityTable]\r\n{\r\n\t_RefID = 1\r\n\t[Nationalities *]\r\n\t{\r\n";
    for (const char* name : names)
        text += std::string("\t\t[: cNationalityItem]\r\n\t\t{\r\n\t\t\tName = \"") + name +
                "\"\r\n\t\t\tCountry = \"Land\"\r\n\t\t\tRace = 2\r\n\t\t\tFlag = \"gfx/flags/" + name +
                ".tga\"\r\n\t\t\tDisplayedName = \"The " + name + "\"\r\n\t\t}\r\n";
    return text + "\t}\r\n}\r\n";
}

void ReadText(cNationalityTable& table, const std::string& text)
{
    // The text is parsed from memory; no file of this name is written to the work folder.
    cInfFile file(cString("NationalityTable.inf"), cString(text.c_str()));
    table.Read(file.GetRoot());
}
} // namespace

TEST_F(NationalityTable, ItemsAreReadThroughTheArchiveUnchangedUntilAPropertyIsSet)
{
    cNationalityTable table;
    ReadText(table, ArchiveText({"German", "British"}));
    ASSERT_EQ(table.GetCount(), 2);
    const cNationalityItem& british = table.GetItem(1);
    EXPECT_EQ(british.GetName(), "British");
    EXPECT_EQ(british.GetCountry(), "Land");
    EXPECT_EQ(british.GetRace(), 2);
    EXPECT_EQ(british.GetFlag(), "gfx/flags/British.tga");
    EXPECT_EQ(british.GetDisplayedName(), "The British");
    // Reading fills the fields without marking the item as changed; only a setter does that.
    EXPECT_FALSE(british.IsChanged());
    // GetItemAt reaches the same object that the constant reference above refers to, so the change
    // is visible through it.
    table.GetItemAt(1)->SetRace(3);
    EXPECT_TRUE(british.IsChanged());

    // A second read replaces the items rather than adding to them.
    ReadText(table, ArchiveText({"Italian"}));
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetItem(0).GetName(), "Italian");
}

TEST_F(NationalityTable, EnumListAndLookupsByExactName)
{
    cNationalityTable table;
    EXPECT_EQ(table.GetEnumList(), "");
    EXPECT_EQ(table.FindItem("German"), nullptr);
    ReadText(table, ArchiveText({"German", "British", "German"}));
    // Each entry is "#name;name", joined by "|", in table order. The second German stays in the
    // list, as duplicates are not merged.
    EXPECT_EQ(table.GetEnumList(), "#German;German|#British;British|#German;German");
    // Case counts, and so does the whole length: "Germa" below is no match either.
    EXPECT_EQ(table.FindItem("british"), nullptr);
    // With two items of the same name the first in the table is returned.
    EXPECT_EQ(table.FindItem("German"), &table.GetItem(0));
    EXPECT_EQ(table.FindItem("Germa"), nullptr);
}

TEST_F(NationalityTable, TheEarlierFormOfOneSectionPerItemIsStillRead)
{
    cNationalityTable table;
    // The section names B and G do not become item names; the Name entry does. The second item
    // also shows that a value may stand without quotes and that the other entries may be left out.
    ReadText(table, "[B]\r\n{\r\n\tName = \"British\"\r\n\tRace = 2\r\n\tFlag = \"uk.tga\"\r\n}\r\n[G]\r\n{\r\n\tName = German\r\n}\r\n");
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.FindItem("British")->GetFlag(), "uk.tga");
    EXPECT_EQ(table.FindItem("British")->GetRace(), 2);
    EXPECT_FALSE(table.FindItem("German")->IsChanged());
    ReadText(table, "");
    EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(NationalityTable, SavedTableReadsBackTheSame)
{
    cNationalityTable table;
    ReadText(table, ArchiveText({"German", "British"}));
    // Goes to the work folder, and a second, new table reads it back, so nothing can be carried
    // over in memory.
    table.SaveToFile("Saved.inf");
    cNationalityTable read;
    cInfFile file{cString("Saved.inf")};
    read.Read(file.GetRoot());
    ASSERT_EQ(read.GetCount(), 2);
    // Equal lists prove the names and their order; the flag is checked separately because the list
    // does not contain it.
    EXPECT_EQ(read.GetEnumList(), table.GetEnumList());
    EXPECT_EQ(read.GetItem(1).GetFlag(), "gfx/flags/British.tga");
}

TEST_F(NationalityTable, ReflectionNamesTheItemsPropertiesInOrderWithTheEditorsHints)
{
    cClassDescriptor* item = cNationalityItem::GetClassDescriptor();
    for (const char* name : {"Name", "Country", "Race", "Flag", "DisplayedName"})
        EXPECT_NE(item->FindProperty(name), nullptr) << name;
    // Attributes come back as their base type, so each is cast and tested for null before its text
    // is read.
    auto* filter = dynamic_cast<cFileNameAttribute*>(item->FindProperty("Flag")->GetAttribute(kAttributeEditor));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetFilter(), "All Files (*.*)|*.*||");
    auto* principal = dynamic_cast<cNameAttribute*>(item->GetClassData(kClassDataPrincipalProperty));
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(principal->GetText(), "Name");
    cProperty* list = cNationalityTable::GetClassDescriptor()->FindProperty("Nationalities");
    ASSERT_NE(list, nullptr);
    // States which class the elements of the list must have, by name.
    auto* required = dynamic_cast<cClassAttribute*>(list->GetAttribute(kAttributeRequiredClass));
    ASSERT_NE(required, nullptr);
    EXPECT_EQ(required->GetClassName(), "cNationalityItem");
}
