// Property paths over shelves of boxes and items: the rows and errors of the path language, nested lists
// with the inner index running fastest, elements of another class dropped alone, cells that read and
// write their objects, and cells whose object died or whose way through the lists is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Windows/PropertyPathQuery.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ReferencedObject.h"

namespace EditorTest
{
// Owned objects of any class, in a list.
class cPathSampleList
{
public:
    // The list owns its elements and frees them through their own Delete, not a plain delete
    // expression.
    ~cPathSampleList()
    {
        for (cObject* element : elements)
            element->Delete();
    }
    int32_t Count() const { return int32_t(elements.size()); }
    // There is no range check: i must lie from 0 to Count() - 1.
    cObject* At(int32_t i) const { return elements[size_t(i)]; }
    // Takes ownership. A negative index appends: with three elements, -1 becomes begin() + 3, the
    // end. Index 0 puts the element before all others.
    void Insert(cObject* element, int32_t i) { elements.insert(elements.begin() + (i < 0 ? Count() : i), element); }
    // The element is deleted while the list still holds its pointer; the erase then moves later
    // elements down by one, so their indices change.
    void Remove(int32_t i)
    {
        elements[size_t(i)]->Delete();
        elements.erase(elements.begin() + i);
    }
    // Exchanges the two pointers only; no object is moved or freed.
    void Swap(int32_t i, int32_t j) { std::swap(elements[size_t(i)], elements[size_t(j)]); }
    std::vector<cObject*> elements;
};

// The innermost object of the samples. It also stands directly among a shelf's boxes, as the
// element of another class that a path has to drop.
class cPathSampleItem : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPathSampleItem)
    static void DescribeClass(cClassDescriptor& d);
    explicit cPathSampleItem(const char* label = "") : m_Label(label) {}
    cString GetLabel() const { return m_Label; }
    virtual void SetLabel(cString label) { m_Label = label; }
    cString m_Label;
};

// Owns its items through m_Items. It is a plain cObject, so rows reach it by its index in the
// shelf's list, and that way can break when the list changes.
class cPathSampleBox : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPathSampleBox)
    static void DescribeClass(cClassDescriptor& d);
    explicit cPathSampleBox(int32_t weight = 0) : m_Weight(weight) {}
    int32_t GetWeight() const { return m_Weight; }
    virtual void SetWeight(int32_t weight) { m_Weight = weight; }
    int32_t GetItemCount() const { return m_Items.Count(); }
    cObject* GetItem(int32_t i) const { return m_Items.At(i); }
    virtual void InsertItem(cObject* item, int32_t i) { m_Items.Insert(item, i); }
    virtual void RemoveItem(int32_t i) { m_Items.Remove(i); }
    void SwapItems(int32_t i, int32_t j) { m_Items.Swap(i, j); }
    int32_t m_Weight;
    cPathSampleList m_Items;
};

// The root of the paths. It is a cReferencedObject so that the query can be given tObjectRef
// references, which notice when a shelf dies.
class cPathSampleShelf : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPathSampleShelf)
    static void DescribeClass(cClassDescriptor& d);
    explicit cPathSampleShelf(const char* name = "") : m_Name(name) {}
    // Only the lid needs freeing by hand; the boxes go with m_Boxes, whose destructor deletes
    // them.
    ~cPathSampleShelf() override
    {
        if (m_Lid != nullptr)
            m_Lid->Delete();
    }
    cString GetName() const { return m_Name; }
    virtual void SetName(cString name) { m_Name = name; }
    bool GetOpen() const { return m_Open; }
    virtual void SetOpen(bool open) { m_Open = open; }
    float GetDepth() const { return m_Depth; }
    virtual void SetDepth(float depth) { m_Depth = depth; }
    cPathSampleBox* GetLid() const { return m_Lid; }
    virtual void SetLid(cPathSampleBox* lid) { m_Lid = lid; }
    int32_t GetBoxCount() const { return m_Boxes.Count(); }
    cObject* GetBox(int32_t i) const { return m_Boxes.At(i); }
    virtual void InsertBox(cObject* box, int32_t i) { m_Boxes.Insert(box, i); }
    virtual void RemoveBox(int32_t i) { m_Boxes.Remove(i); }
    void SwapBoxes(int32_t i, int32_t j) { m_Boxes.Swap(i, j); }

    cString m_Name;
    bool m_Open = false;
    // One half is exact in binary, so the cell reads "0.5" and equals the double 0.5 without a
    // tolerance.
    float m_Depth = 0.5f;
    cPathSampleBox* m_Lid = nullptr;
    cPathSampleList m_Boxes;
};

QV_DEFINE_DESCRIPTOR(cPathSampleItem, cObject, Creatable, &cPathSampleItem::DescribeClass)
QV_DEFINE_DESCRIPTOR(cPathSampleBox, cObject, Creatable, &cPathSampleBox::DescribeClass)
QV_DEFINE_DESCRIPTOR(cPathSampleShelf, cReferencedObject, Creatable, &cPathSampleShelf::DescribeClass)

void cPathSampleItem::DescribeClass(cClassDescriptor& d)
{
    // The names given to the properties are the words used in a path, and they come back as column
    // headings.
    d.AddProperty(cProperty::InitString<&cPathSampleItem::GetLabel, &cPathSampleItem::SetLabel>("Label"));
}

void cPathSampleBox::DescribeClass(cClassDescriptor& d)
{
    using T = cPathSampleBox;
    d.AddProperty(cProperty::InitInt<&T::GetWeight, &T::SetWeight>("Weight"));
    // An object list is described by five accessors: count, get, insert, remove and swap. The
    // query steps through such a list by index.
    d.AddProperty(
        cProperty::InitObjectPtrList<&T::GetItemCount, &T::GetItem, &T::InsertItem, &T::RemoveItem, &T::SwapItems>("Items"));
}

void cPathSampleShelf::DescribeClass(cClassDescriptor& d)
{
    using T = cPathSampleShelf;
    d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
    d.AddProperty(cProperty::InitBool<&T::GetOpen, &T::SetOpen>("Open"));
    d.AddProperty(cProperty::InitFloat<&T::GetDepth, &T::SetDepth>("Depth"));
    // A single owned object is stepped into like a list but has no index; a null pointer, as on
    // shelf B, yields no row.
    d.AddProperty(cProperty::InitObjectPtr<&T::GetLid, &T::SetLid>("Lid"));
    d.AddProperty(
        cProperty::InitObjectPtrList<&T::GetBoxCount, &T::GetBox, &T::InsertBox, &T::RemoveBox, &T::SwapBoxes>("Boxes"));
}

namespace
{
// Returns a new box that the caller must hand to an owner. The labels are appended in turn, so
// {"x", "y", "z"} get indices 0, 1 and 2.
cPathSampleBox* MakePathBox(int32_t weight, std::initializer_list<const char*> labels)
{
    auto* box = new cPathSampleBox(weight);
    for (const char* label : labels)
        box->InsertItem(new cPathSampleItem(label), -1);
    return box;
}

// Shelf A is filled and shelf B stays empty, so B gives rows for its own properties but none for
// paths through its boxes or its lid.
class PropertyPathQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shelf A: a box of three items, an item among the boxes, a box of three more; a lid.
        a.InsertBox(MakePathBox(5, {"x", "y", "z"}), -1);
        // The item takes index 1, between the two boxes. That is why paths into the boxes show
        // indices 0 and 2 and skip 1.
        a.InsertBox(new cPathSampleItem("m"), -1);
        a.InsertBox(MakePathBox(7, {"p", "q", "r"}), -1);
        a.SetLid(new cPathSampleBox(9));
        // The order of the references is the order of the rows: A's come before B's.
        objects.emplace_back(&a);
        objects.emplace_back(&b);
    }

    // The header row, then each row, cells joined by "|", rows by " / "; or the error.
    std::string Run(const std::string& path)
    {
        cString error;
        // A null table means failure, with the reason in error. In that case the source is not
        // touched and goes on showing its earlier table.
        std::unique_ptr<tPathTable> table = cPropertyPathQuery().Execute(cString(path.c_str()), objects, error);
        if (table == nullptr)
            return std::string("error: ") + error.GetText();
        source.SetTable(std::move(table));
        return Show(source);
    }
    // Row 0 is the header, so it is part of the text. Separators stand only between rows: a header
    // and two rows without columns give " /  / ".
    static std::string Show(const cPathTableSource& shown)
    {
        std::string text;
        for (int32_t row = 0; row < shown.GetRowCount(); ++row)
        {
            if (row > 0)
                text += " / ";
            for (int32_t column = 0; column < shown.GetColumnCount(); ++column)
                text += (column > 0 ? "|" : "") + shown.GetCellValue(column, row).Text();
        }
        return text;
    }

    // The shelves are declared before the references and the source, so they are destroyed after
    // them.
    cPathSampleShelf a{"A"};
    cPathSampleShelf b{"B"};
    std::vector<tObjectRef<>> objects;
    // Kept as a member so that a test can go on reading and writing the cells after Run returns.
    cPathTableSource source;
};

TEST_F(PropertyPathQueryTest, EachPathGivesItsRowsOrItsError)
{
    // A dot steps into an owned object or list and brackets choose columns: "#" is the index, "$"
    // the class name, anything else a property. For the given objects "#" is 0 in every row, not
    // their place in the list. The item at index 1 has no Items, so the nested rows go from
    // A|0|2|z straight to A|2|0|p.
    const struct
    {
        const char* path;
        // An empty text is a valid result with the header row alone, not a failure; failures begin
        // with "error: ".
        const char* shown;
    } cases[] = {
        {"", " /  / "}, // a row per object, no column
        {"[#]", "# / 0 / 0"},
        {"[$]", "<object> / cPathSampleShelf / cPathSampleShelf"},
        {".Boxes[#,$]", "#|<object> / 0|cPathSampleBox / 1|cPathSampleItem / 2|cPathSampleBox"},
        {"[Name].Boxes[Weight]", "Name|Weight / A|5 / A|7"}, // the item has no Weight: dropped alone
        {".Lid[Weight]", "Weight / 9"},                       // B has no lid
        {".Name", ""},                                        // a text is no owned object
        {"[Nope]", ""},
        {"[,Name,,]", "Name / A / B"},
        {"[ Name]", ""}, // the blank belongs to the name
        {"[Name].Boxes[#].Items[#,Label]",
         "Name|#|#|Label / A|0|0|x / A|0|1|y / A|0|2|z / A|2|0|p / A|2|1|q / A|2|2|r"},
        {"Name", "error: syntax error"},
        {".Name.", "error: syntax error"},
        {"]", "error: syntax error"},
        {",", "error: syntax error"},
        {"..Name", "error: syntax error"},
        {"[Name.Model]", "error: syntax error"},
        {"[A[B]]", "error: syntax error"},
        {"[Name", "error: syntax error: missing ]"},
        {"[Name,", "error: syntax error: missing ]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.path), c.shown) << c.path;
}

TEST_F(PropertyPathQueryTest, ThePathHoldsAtMostTwoHundredFiftySixSteps)
{
    std::string longest;
    // Only the first step finds anything: A's lid is a box, and a box has no Lid. What counts here
    // is the length of the path.
    for (int32_t i = 0; i < kMaxPathSteps; ++i)
        longest += ".Lid";
    EXPECT_EQ(Run(longest), "") << "as deep as allowed: evaluated, no object that deep";
    // One step too many is refused as a syntax error, before any object is looked at.
    EXPECT_EQ(Run(longest + ".Lid"), "error: syntax error");
    // The bracket after the last step does not count as a step of its own.
    EXPECT_EQ(Run(longest + "[Weight]"), "");
}

TEST_F(PropertyPathQueryTest, TheSourceShowsAHeaderRowAndNoHeaderColumn)
{
    EXPECT_EQ(source.GetColumnCount(), 0) << "no table yet";
    // The header row is counted even without a table.
    EXPECT_EQ(source.GetRowCount(), 1);
    Run("[Name,Open,Depth]");
    EXPECT_FALSE(source.IsReadOnly());
    EXPECT_EQ(source.GetColumnCount(), 3);
    EXPECT_EQ(source.GetRowCount(), 3);
    EXPECT_EQ(source.GetFixedRowCount(), 1);
    EXPECT_EQ(source.GetFixedColumnCount(), 0);
    // The cell functions take the column first, then the row, so (0, 0) is the heading of Name and
    // (0, 1) is shelf A's name.
    EXPECT_FALSE(source.IsCellEditable(0, 0));
    EXPECT_TRUE(source.IsCellEditable(0, 1));
    EXPECT_EQ(source.GetModelNumber(), -1);
    EXPECT_EQ(source.GetCellValue(1, 1), Platform::Variant(int32_t(0))) << "a bool reads 1 or 0";
    EXPECT_EQ(source.GetCellValue(2, 1), Platform::Variant(0.5));
    EXPECT_EQ(source.GetCellValue(3, 1).Text(), "") << "no such column";
    EXPECT_EQ(source.GetCellValue(0, 3).Text(), "") << "no such row";
    // A failed query keeps the table: the caller gets no new one.
    cString error;
    // Calls the query directly, without Run, to see the null result and the bare error text; the
    // "error: " prefix is added by Run.
    EXPECT_TRUE(cPropertyPathQuery().Execute("[Name", objects, error) == nullptr);
    EXPECT_EQ(error, "syntax error: missing ]");
    EXPECT_EQ(source.GetRowCount(), 3);
}

TEST_F(PropertyPathQueryTest, CellsWriteTheirObjectsAndFixedCellsNothing)
{
    // Columns 0 to 4 are the shelf's name, open flag and index, then the box's weight and index.
    // Row 1 is the box at index 0, row 2 the box at index 2.
    ASSERT_EQ(Run("[Name,Open,#].Boxes[Weight,#]"), "Name|Open|#|Weight|# / A|0|0|5|0 / A|0|0|7|2");
    source.SetCellValue(0, 2, Platform::Variant("Shelf"));
    EXPECT_EQ(a.m_Name, "Shelf") << "the owner's cell of any of its rows";
    // Written through row 2 and read through row 1: both rows lead to the same shelf, and a cell
    // reads the object at the time it is asked.
    EXPECT_EQ(source.GetCellValue(0, 1).Text(), "Shelf");
    source.SetCellValue(1, 1, Platform::Variant("5"));
    EXPECT_TRUE(a.m_Open) << "any number but 0 is true";
    source.SetCellValue(1, 1, Platform::Variant("0"));
    EXPECT_FALSE(a.m_Open);
    source.SetCellValue(3, 2, Platform::Variant(int32_t(70)));
    // Row 2 stands for list index 2, not 1, because the item between the boxes was dropped from
    // the rows but keeps its place in the list.
    EXPECT_EQ(static_cast<cPathSampleBox*>(a.GetBox(2))->m_Weight, 70);
    source.SetCellValue(3, 2, Platform::Variant("heavy"));
    // A refused text leaves the 70 from before; it is not taken as 0.
    EXPECT_EQ(static_cast<cPathSampleBox*>(a.GetBox(2))->m_Weight, 70) << "a text that is no number";
    // A float cell takes what a float holds, and nothing beyond its range.
    ASSERT_EQ(Run("[Depth]"), "Depth / 0.5 / 0.5");
    source.SetCellValue(0, 1, Platform::Variant("2.25"));
    EXPECT_EQ(a.m_Depth, 2.25f);
    // 1e300 is a finite double but far above the largest float, about 3.4e38. The write is
    // refused, neither clamped nor turned into infinity.
    source.SetCellValue(0, 1, Platform::Variant(1e300));
    EXPECT_EQ(a.m_Depth, 2.25f);
    // The Depth query replaced the table, so the first path is run again; its rows now carry the
    // new name and weight.
    ASSERT_EQ(Run("[Name,Open,#].Boxes[Weight,#]"), "Name|Open|#|Weight|# / Shelf|0|0|5|0 / Shelf|0|0|70|2");
    source.SetCellValue(4, 2, Platform::Variant("9"));
    EXPECT_EQ(source.GetCellValue(4, 2).Text(), "2") << "an index cell takes the edit and keeps its text";
    source.SetCellValue(0, 0, Platform::Variant("Header"));
    EXPECT_EQ(source.GetCellValue(0, 0).Text(), "Name");
    EXPECT_EQ(a.m_Name, "Shelf");
}

TEST_F(PropertyPathQueryTest, ACellWhoseObjectIsGoneReadsEmptyAndWritesNothing)
{
    // Made on the heap so that the test can end its life while the table still has rows for it.
    // Rows 1 to 6 are A's, 7 and 8 are C's.
    auto* c = new cPathSampleShelf("C");
    c->InsertBox(MakePathBox(3, {"s"}), -1);
    c->InsertBox(MakePathBox(4, {"t"}), -1);
    objects.emplace_back(c);
    ASSERT_EQ(Run("[Name].Boxes[Weight].Items[Label]"),
              "Name|Weight|Label / A|5|x / A|5|y / A|5|z / A|7|p / A|7|q / A|7|r / C|3|s / C|4|t");
    // The second box goes: its row's way through the list no longer leads anywhere.
    c->RemoveBox(1);
    EXPECT_EQ(source.GetCellValue(1, 8).Text(), "");
    EXPECT_EQ(source.GetCellValue(2, 8).Text(), "");
    source.SetCellValue(1, 8, Platform::Variant(int32_t(40)));
    EXPECT_EQ(source.GetCellValue(0, 8).Text(), "C") << "the row's own object is still there";
    // An object of another class in the box's place is no way either.
    a.RemoveBox(0);
    // The item goes in at index 0, the place row 1 goes through, and the other elements keep their
    // indices.
    a.InsertBox(new cPathSampleItem("w"), 0);
    EXPECT_EQ(source.GetCellValue(1, 1).Text(), "");
    // Column 2 is the label of an item inside a box. The new item has a Label too, so "v" could
    // land there if the row only looked at the index and not at the class.
    source.SetCellValue(2, 1, Platform::Variant("v"));
    EXPECT_EQ(static_cast<cPathSampleItem*>(a.GetBox(0))->m_Label, "w");
    // The row's object dies: its cells read empty and take no writes.
    delete c;
    EXPECT_EQ(source.GetCellValue(0, 7).Text(), "");
    source.SetCellValue(0, 7, Platform::Variant("ghost"));
    EXPECT_EQ(source.GetCellValue(0, 7).Text(), "");
    // Rows of other objects in the same table go on working.
    EXPECT_EQ(source.GetCellValue(0, 4).Text(), "A");
}

TEST_F(PropertyPathQueryTest, ObjectsThatDiedBeforeTheRunAreSkipped)
{
    auto* c = new cPathSampleShelf("C");
    // The reference is taken while the shelf lives, so the list still has three entries when the
    // query runs.
    objects.emplace_back(c);
    delete c;
    // The dead entry gives no row at all, not even an empty one.
    EXPECT_EQ(Run("[Name]"), "Name / A / B");
}
} // namespace
} // namespace EditorTest
