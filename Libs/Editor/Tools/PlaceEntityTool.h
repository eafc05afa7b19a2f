// Placing new entities: cPlaceEntityStep makes one entity of a template at a place under a name of its own
// and lists it in the entities pane, undone by taking it out again; cPlaceEntityTool (tool 32019) lets the
// selected template's model follow the mouse as a translucent preview and places an entity where the left
// button clicks. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Tools/EntityTool.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"

struct EditorHit;
class cEntity;
class cEntityBase;
class cEntityListTree;
class cTGroup;

constexpr uint32_t kPlaceEntityToolCommand = 32019;
// White at half opacity, 0xAARRGGBB.
constexpr uint32_t kPlacePreviewColour = 0x80FFFFFFu;

class cPlaceEntityStep : public cUndoStep
{
public:
    // list: the entities pane's list; null lists nowhere.
    cPlaceEntityStep(cEntityBase* entityBase, const tVec3& position, cEntityListTree* list = nullptr);

    // A new entity every time, named anew.
    bool Do() override;
    // The placed entity by reference, else the entity under its saved name, leaves the list and dies.
    void Undo() override;
    cString GetName() const override { return "Place entity"; }

    cEntity* GetEntity() const { return m_Entity.Get(); }
    const cString& GetPlacedName() const { return m_Name; }
    // The placed entity takes this scale and, when given, this rotation, now and at every Redo.
    void KeepLook(const tVec3& scale, const std::optional<tQuat>& rotation);

protected:
    // The kept look on the new entity.
    void ApplyLook(cEntity& entity) const;
    // The seed a new entity of the template gives itself ("RandSeed", a generator's), for every entity
    // this step makes.
    void KeepSeed(int32_t seed) { m_Seed = seed; }
    // The seed of an entity whose class has one.
    static std::optional<int32_t> FindSeed(cEntity& entity);

private:
    tObjectRef<cEntity> m_Entity;
    tObjectRef<> m_Base;
    tVec3 m_Position;
    cString m_Name;
    tObjectRef<> m_List;
    std::optional<tVec3> m_Scale;
    std::optional<tQuat> m_Rotation;
    std::optional<int32_t> m_Seed;
};

class cPlaceEntityTool : public cEntityTool
{
public:
    using tTemplateSource = std::function<cEntityBase*()>;
    using tListSource = std::function<cEntityListTree*()>;

    cPlaceEntityTool(cEditorCtrl& control, cUndoStack& history);
    ~cPlaceEntityTool() override;

    // The template the person chose (the template pane's selection) and the list new entities go to.
    void SetTemplateSource(tTemplateSource source) { m_TemplateSource = std::move(source); }
    void SetListSource(tListSource source) { m_ListSource = std::move(source); }
    // Told when the tool becomes current: the template pane shows itself.
    void SetOnActivate(std::function<void()> onActivate) { m_OnActivate = std::move(onActivate); }

    void Activate() override;
    // The preview leaves the scene and is forgotten.
    void Deactivate() override;
    void OnToolEvent(int32_t event) override;

    // What the mouse ray hits, the preview left out; the record comes with the grid point filled in.
    virtual void PickCursorHit(EditorHit& hit);
    // May change the point under the mouse (its height) or refuse it.
    virtual bool CheckPosition(tVec3&) { return true; }
    // Where the mouse points into the level: false without a hit. Snapped while snapping is on.
    virtual bool GetCursorPosition(tVec3& position);
    // The step the last left click pushed, during that click's event only; null when it placed nothing.
    cPlaceEntityStep* GetJustPlaced() const { return m_JustPlaced; }

    cTGroup* GetPreview() const { return m_Preview.Get(); }

private:
    void UpdatePreview();
    void ReleasePreview();
    void OnMouseMovedToPlace();
    void OnLeftClickToPlace();

    tTemplateSource m_TemplateSource;
    tListSource m_ListSource;
    std::function<void()> m_OnActivate;
    tObjectRef<> m_PreviewBase;
    tRefPtr<cTGroup> m_Preview;
    cPlaceEntityStep* m_JustPlaced = nullptr;
};
