// The whole registration table gives the editor's classes the program's ids before any test runs.
#include "Libs/Editor/Properties/EditorAttributeDialogs.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Source/ClassLists.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({&QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>});
// Games made by the tests get the script-setup holder, as the program's do.
[[maybe_unused]] const bool g_ScriptSetupsInstalled = (InstallScriptSetups(), true);
// The property rows' buttons open the editor's own dialogs, as the program's do.
[[maybe_unused]] const bool g_AttributeDialogsInstalled = (InstallEditorAttributeDialogs(), true);
} // namespace
