// The sample's layout of the selection panel, the unit sheet, the behaviour selectors and the compass
// ("inf/vitrel/hud-panels.inf") on the screen "InGameUI" of the test layout, shown, over a started engine
// with the recording renderer, and a running world whose player plays team 1. Entities and templates the
// test makes are destroyed by the fixture, the entities first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/tests/RecordingRender.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/tests/InterfaceLayoutFixture.h"

class HudPanelsFixture : public InterfaceLayoutFixture
{
protected:
    // Redeclares SetWorld in a public section, so that the fixture can attach its world and detach
    // it again.
    class cPanelGame : public cGame
    {
    public:
        using cGame::SetWorld;
    };

    // The order matters: the engine and its renderer are up before the layout is made, and the
    // panel widgets are added to a screen which that layout has to contain.
    void SetUp() override
    {
        InterfaceLayoutFixture::SetUp();
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 1);
        MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}));
        cInfFile layout(cString(QV_SAMPLE_DATA "/inf/vitrel/hud-panels.inf"));
        cVitrelScreen* screen = GetInterfaceRoot()->FindScreen("InGameUI");
        ASSERT_NE(screen, nullptr);
        screen->CreateWidgets(layout.GetRoot(), cString("%s"), nullptr);
        // Shown afresh, so that the new widgets take their pictures.
        GetInterfaceRoot()->DeactivateScreen(screen);
        GetInterfaceRoot()->ActivateScreen(screen);
        // Kept so that TearDown can put it back; m_Game is a member of the fixture and must not
        // stay the current game after the test.
        m_Previous = cGame::FindInstance();
        m_World.SetPlayerTeam(1);
        m_Game.SetWorld(&m_World);
        cGame::SetInstance(&m_Game);
        ClearGroups();
    }

    // The groups are emptied while their entities still exist, then the entities go before the
    // templates they were given. The world is detached and the earlier game restored before the
    // base fixture and the engine are taken down.
    void TearDown() override
    {
        ClearGroups();
        m_Entities.clear();
        m_Bases.clear();
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
        InterfaceLayoutFixture::TearDown();
        StopEngine();
    }

    // The groups belong to a singleton, so without this a selection or a numbered group would
    // carry over into the next test.
    static void ClearGroups()
    {
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        for (int32_t i = 0; i < cSelectionManager::kGroupCount; ++i)
            cObjectGroups::GetInstance()->Clear(cSelectionManager::GroupName(i));
    }

    static cVitrelWidget* Widget(const std::string& name)
    {
        return GetInterfaceRoot()->FindWidget(cString("InGameUI"), cString(name.c_str()));
    }
    // The name of the picture an image shows.
    static std::string Picture(const std::string& name)
    {
        // A missing widget, one that is not an image and an index outside the picture list all
        // give an empty name, so a comparison fails instead of reading out of range.
        auto* image = dynamic_cast<cVitrelImage*>(Widget(name));
        if (image == nullptr || image->GetPictureIndex() < 0 || image->GetPictureIndex() >= image->GetPictureCount())
            return "";
        return image->GetPictureName(image->GetPictureIndex()).GetText();
    }
    static std::string Text(const std::string& name) { return GetWidgetText("InGameUI", name.c_str()).GetText(); }
    static bool Shown(const std::string& name)
    {
        // A missing widget counts as not shown, so a false result does not prove that the widget
        // exists.
        cVitrelWidget* widget = Widget(name);
        return widget != nullptr && widget->IsVisible();
    }

    // Templates and entities the fixture keeps.
    template <typename TBase>
    TBase* Template(const char* name, int32_t category)
    {
        // The fixture owns the template from here on; the returned pointer is valid until TearDown
        // and must not be deleted by the test.
        auto* base = new TBase;
        base->SetName(cString(name));
        base->SetCategory(category);
        m_Bases.emplace_back(base);
        return base;
    }
    template <typename TEntity>
    TEntity* Make(cEntityBase* base, int32_t team = 1)
    {
        // The default team 1 is the player's, as set in SetUp. The fixture owns the entity.
        auto* entity = new TEntity;
        entity->SetEntityBase(base);
        entity->SetTeam(team);
        m_Entities.emplace_back(entity);
        return entity;
    }
    // Adds straight to the group, past the selection manager, and does not clear what was selected
    // before. A braced list such as {own, enemy} picks this overload.
    void Select(std::initializer_list<cQVEntity*> entities)
    {
        for (cQVEntity* entity : entities)
            cObjectGroups::GetInstance()->Add(cString("Selection"), entity);
    }
    void Select(const std::vector<cQVEntity*>& entities)
    {
        for (cQVEntity* entity : entities)
            cObjectGroups::GetInstance()->Add(cString("Selection"), entity);
    }

    cRecordingRender m_Render;
    cGame* m_Previous = nullptr;
    cQVWorld m_World;
    cPanelGame m_Game;
    // Declared before the entities, so that even without TearDown's clearing the reverse order of
    // destruction would drop the entities first.
    std::vector<std::unique_ptr<cEntityBase>> m_Bases;
    std::vector<std::unique_ptr<cEntity>> m_Entities;
};
