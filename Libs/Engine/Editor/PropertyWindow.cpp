/*
 * Opens property windows and multi-object editors, handing each request to an installed opener
 * when there is one and otherwise keeping a model that only records what is shown. The models
 * belong to the one registry, so a returned pointer holds until Clear or the registry's end. An
 * opener catches only the opens that come after its installation.
 */
#include "Libs/Engine/Editor/PropertyWindow.h"

#include "Libs/Runtime/ExitList.h"

namespace
{
cPropertyWindowRegistry* g_PropertyWindowRegistry = nullptr;
tPropertyWindowOpener g_PropertyWindowOpener = nullptr;
tMultiObjectEditorOpener g_MultiObjectEditorOpener = nullptr;

void DestroyPropertyWindowRegistry()
{
    // The global still points here during Clear, so a call to GetDoubleListSingleton from inside
    // it gets this registry and makes no second one.
    if (g_PropertyWindowRegistry != nullptr)
        g_PropertyWindowRegistry->Clear();
    delete g_PropertyWindowRegistry;
    g_PropertyWindowRegistry = nullptr;
}
} // namespace

void cHeadlessPropertyWindow::SetObject(cReferencedObject* object)
{
    m_Object = object;
    ++m_Rebuilds;
}

void cHeadlessPropertyWindow::Show(bool show, int32_t x, int32_t y, int32_t width, int32_t height, int32_t column0,
                           int32_t column1, int32_t column2)
{
    m_Visible = show;
    if (!show)
        return;
    m_X = x;
    m_Y = y;
    m_Width = width;
    m_Height = height;
    // With stored widths 120, 80, 60, passing 0, 90, 0 leaves 120, 90, 60.
    const int32_t columns[3] = {column0, column1, column2};
    for (int32_t i = 0; i < 3; ++i)
        if (columns[i] != 0)
            m_Columns[i] = columns[i];
}

cHeadlessPropertyWindow* cPropertyWindowRegistry::OpenForObject(const cString& name, cReferencedObject* object)
{
    if (g_PropertyWindowOpener != nullptr)
    {
        g_PropertyWindowOpener(name, object);
        return nullptr;
    }
    auto window = std::make_unique<cHeadlessPropertyWindow>(nullptr, 0);
    window->Create(nullptr);
    window->SetCaption(name);
    window->SetObject(object);
    window->Show(true, 0, 0, 0, 0, 0, 0, 0);
    // The vector holds pointers, so its growth leaves windows handed out earlier where they are.
    m_Windows.push_back(std::move(window));
    return m_Windows.back().get();
}

tMultiObjectEditor* cPropertyWindowRegistry::OpenMultiObjectEditor(const tArray<cReferencedObject*>& objects,
                                                                   const cString& name, int32_t)
{
    // An opener that returns false declines, and the model editor is made after all.
    if (g_MultiObjectEditorOpener != nullptr && g_MultiObjectEditorOpener(objects))
        return nullptr;
    auto editor = std::make_unique<tMultiObjectEditor>();
    editor->Name = name;
    for (cReferencedObject* object : objects)
        editor->Objects.emplace_back(object);
    m_Editors.push_back(std::move(editor));
    return m_Editors.back().get();
}

void cPropertyWindowRegistry::Clear()
{
    m_Windows.clear();
    m_Editors.clear();
}

void InstallPropertyWindowOpener(tPropertyWindowOpener opener) { g_PropertyWindowOpener = opener; }
void InstallMultiObjectEditorOpener(tMultiObjectEditorOpener opener) { g_MultiObjectEditorOpener = opener; }

cPropertyWindowRegistry* GetDoubleListSingleton()
{
    if (g_PropertyWindowRegistry == nullptr)
    {
        g_PropertyWindowRegistry = new cPropertyWindowRegistry();
        RegisterAtExit(&DestroyPropertyWindowRegistry);
    }
    return g_PropertyWindowRegistry;
}
