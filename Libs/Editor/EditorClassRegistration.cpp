/*
 * Makes sure the reflected classes of the editor library have their descriptors in place, by
 * calling GetClassDescriptor on one class after another and dropping the result. The calls matter
 * for what they set off and for their order, because class ids follow the sequence in which the
 * lists run. The work is split into two functions so that the caller can put other lists between
 * them; neither function keeps state of its own or checks that the other has run.
 */
#include "Libs/Editor/EditorClassRegistration.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Tools/EntityTool.h"
#include "Libs/Editor/Tools/GridToolBar.h"
#include "Libs/Editor/Viewport/EditorModeMove.h"
#include "Libs/Editor/Viewport/EditorModeRotate.h"
#include "Libs/Editor/Viewport/EditorModeScale.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/PropertyEditors/MultiObject.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/Viewport/EditorModeSelect.h"
#include "Libs/Editor/Viewport/EditorModeVertexMove.h"
#include "Libs/Editor/Viewport/EditorRCSSystems.h"
#include "Libs/Editor/Viewport/EditorViewModes.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Editor/Views/EditorModePlace.h"
#include "Libs/Editor/Views/EditorRCS.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Editor/Windows/EditInfoDialog.h"
#include "Libs/Editor/Windows/LogDialog.h"

// Treat the sequence as data: swapping two lines, or putting a new class in the middle, shifts the
// id of each class after that point. Taking a line out does the same to the ones below it. The
// groups of views, modes and property editors are therefore not to be sorted or tidied, and a new
// class goes below the last line even when it belongs with an earlier group.
void RegisterEditorClasses()
{
    cEditorCtrl::GetClassDescriptor();
    cEditorMode::GetClassDescriptor();
    cEditorModeNone::GetClassDescriptor();
    cEditorModePending::GetClassDescriptor();
    cTEditorExt::GetClassDescriptor();
    cEditorView::GetClassDescriptor();
    cEditorViewGame::GetClassDescriptor();
    cEditorViewPerspective::GetClassDescriptor();
    cEditorViewIsonometric::GetClassDescriptor();
    cEditorViewFront::GetClassDescriptor();
    cEditorViewBack::GetClassDescriptor();
    cEditorViewTop::GetClassDescriptor();
    cEditorViewBottom::GetClassDescriptor();
    cEditorViewLeft::GetClassDescriptor();
    cEditorViewRight::GetClassDescriptor();
    cEditorRCS::GetClassDescriptor();
    cEditorRCSGrid::GetClassDescriptor();
    cEditorRCSView::GetClassDescriptor();
    cEditorRCSLocal::GetClassDescriptor();
    cEditorRCSWorld::GetClassDescriptor();
    cEditorModeSelect::GetClassDescriptor();
    cEditorModeViewFOV::GetClassDescriptor();
    cEditorModeViewMove::GetClassDescriptor();
    cEditorModeViewZoom::GetClassDescriptor();
    cEditorModeViewRotate::GetClassDescriptor();
    cEditorModeMove::GetClassDescriptor();
    cEditorModeRotate::GetClassDescriptor();
    cEditorModeScale::GetClassDescriptor();
    cEditorModeVertexMove::GetClassDescriptor();
    cEditorModePlace::GetClassDescriptor();
    cPropertyEditor::GetClassDescriptor();
    cArrayPropertyEditor::GetClassDescriptor();
    cObjectPtrPropertyEditor::GetClassDescriptor();
    cIntPropertyEditor::GetClassDescriptor();
    cBoolPropertyEditor::GetClassDescriptor();
    cFloatPropertyEditor::GetClassDescriptor();
    cStringPropertyEditor::GetClassDescriptor();
    cVec2PropertyEditor::GetClassDescriptor();
    cVec3PropertyEditor::GetClassDescriptor();
    cArgbPropertyEditor::GetClassDescriptor();
    cQuatPropertyEditor::GetClassDescriptor();
    cKeyedValuePropertyEditor::GetClassDescriptor();
    cPropertyGrid::GetClassDescriptor();
    cMultiObject::GetClassDescriptor();
    cEntityToolLink::GetClassDescriptor();
    cGridWrapper::GetClassDescriptor();
    cEditInfoDialogCallback::GetClassDescriptor();
    // A nested class registers under its own descriptor, so it needs a line of its own here.
    cLogDialog::cTimer::GetClassDescriptor();
}

// Kept apart from RegisterEditorClasses because these ids come later than those of the other
// lists. Moving these calls into the function above would give them earlier ids and push back
// whatever registers in between.
void RegisterScriptSetupClasses()
{
    cScriptSetupEventBase::GetClassDescriptor();
    cScriptSetupCodeEvent::GetClassDescriptor();
    cScriptSetupUserEvent::GetClassDescriptor();
    cScriptSetupElementBase::GetClassDescriptor();
    cScriptSetupElement::GetClassDescriptor();
    cScriptSetupElementTimer::GetClassDescriptor();
    cScriptSetup::GetClassDescriptor();
    cScriptSetupHolder::GetClassDescriptor();
}
