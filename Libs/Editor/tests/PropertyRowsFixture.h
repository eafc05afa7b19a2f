// What the property rows' tests share: one property grid with its events in the test's window, showing an
// object with its nested rows open, rows found by name and values typed as a person types them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
class PropertyRowsFixture : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        RegisterPropertyEditorColors();
    }
    void TearDown() override
    {
        grid.reset();
        control.reset();
        ControlTest::TearDown();
    }

    // A new grid (the old one goes first, before its control).
    cPropertyGrid& Show(cObject* object)
    {
        grid.reset();
        control = std::make_unique<Platform::GridControl>();
        EXPECT_TRUE(control->CreateGrid(parent, 2031, {0, 0, 400, 400}));
        grid = std::make_unique<cPropertyGrid>(control.get(), "Editor\\PropertyWindows\\Test", nullptr);
        grid->AttachEvents();
        grid->SetExpandNodes(true);
        grid->ShowObject(object);
        grid->RefreshAll();
        return *grid;
    }
    // The first row of that name.
    int32_t Row(const char* name) const
    {
        for (int32_t row = 1; row < control->GetRowCount(); ++row)
            if (control->GetText(row, 0) == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    std::string Value(const char* name) const { return control->GetText(Row(name), kPropertyColumnValue); }
    // The Value cell made current, its editor opened, the text typed and committed.
    bool Type(const char* row, const std::string& text)
    {
        if (!control->SetCurrentCell(Row(row), kPropertyColumnValue) || !control->StartEdit())
            return false;
        control->SetEditText(text);
        return control->CommitEdit();
    }

    std::unique_ptr<Platform::GridControl> control;
    std::unique_ptr<cPropertyGrid> grid;
};
} // namespace EditorTest
