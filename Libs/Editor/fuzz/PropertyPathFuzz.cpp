// Any text as a property path over a few entities with and without components (one dead before the run,
// one dying after it): either one of the two syntax errors, or a table whose rows all hold the same
// number of cells, every one of which reads and takes a write without harm.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Windows/PropertyPathQuery.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Source/ClassLists.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    return 0;
}

namespace
{
cEntity* MakePathFuzzEntity(const char* name, int32_t components)
{
    auto* entity = new cEntity();
    entity->SetName(name);
    for (int32_t i = 0; i < components; ++i)
        entity->InsertComponent(new cComponent(), -1);
    return entity;
}

// Each cell read, then written back as it read.
void TouchPathFuzzCells(cPathTableSource& source)
{
    for (int32_t row = 0; row < source.GetRowCount(); ++row)
        for (int32_t column = 0; column <= source.GetColumnCount(); ++column)
        {
            const Platform::Variant value = source.GetCellValue(column, row);
            source.SetCellValue(column, row, value);
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<cEntity*> entities = {MakePathFuzzEntity("tank1", 2), MakePathFuzzEntity("truck", 0),
                                      MakePathFuzzEntity("jeep", 3), MakePathFuzzEntity("ghost", 1)};
    std::vector<tObjectRef<>> objects;
    for (cEntity* entity : entities)
        objects.emplace_back(entity);
    entities[3]->Delete();
    entities.pop_back();
    cString error;
    std::unique_ptr<tPathTable> table = cPropertyPathQuery().Execute(cString(text.data(), int32_t(text.size())), objects, error);
    if (table == nullptr)
    {
        if (error != kPathSyntaxError && error != kPathMissingBracket)
            std::abort();
    }
    else
    {
        for (const tPathRow& row : *table)
            if (row.size() != table->front().size())
                std::abort();
        cPathTableSource source;
        source.SetTable(std::move(table));
        TouchPathFuzzCells(source);
        // A row's object dies while its table is shown.
        entities.back()->Delete();
        entities.pop_back();
        TouchPathFuzzCells(source);
    }
    for (cEntity* entity : entities)
        entity->Delete();
    return 0;
}
