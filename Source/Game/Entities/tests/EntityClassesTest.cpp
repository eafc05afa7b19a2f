/*
 * Exercises areas, node chains, fences and roads through the class registry, the text readers and
 * a running engine. Inputs are plain text, either read as a single object by ReadText or written
 * to a temporary folder that serves templates and levels. The fixture starts the engine before the
 * level world and ends them in reverse order. Chain tests fill a node section through Node, load
 * the level, then check links, registered entities and the models under the head node. Raw
 * pointers taken from the world hold only until their entity or the world is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Entities/GeneratorFence.h"
#include "Source/Game/Entities/LinearGenerator.h"
#include "Source/Game/Entities/RoadGenerator.h"
#include "Source/Game/Terrain/FOWSectorMap.h"

namespace
{
// Puts a carriage return before every line feed, so the input must use bare line feeds; text that
// already has both would get a second carriage return. Text without line feeds keeps its length,
// which the texture size test relies on.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Reads the first section under the root as one object, without a level around it. The object
// belongs to the caller, who releases or deletes it.
cObject* ReadText(const std::string& text)
{
    cInfFile file("Test.inf", cString(Crlf(text).c_str()));
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    return archive.ReadRoot(context);
}

// An engine with its file loader and a game whose level world is empty; templates live in a folder.
class EngineWorldTest : public ::testing::Test
{
protected:
    // Each step builds on the one before: the drivers are registered before the engine starts, and
    // the template folder is set before the level is made. A failed ASSERT leaves SetUp early, but
    // TearDown still runs.
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        std::filesystem::create_directories(m_Folder.GetPath() + "/EntityBases");
        m_Holder = cGame::GetInstance()->GetBaseHolder();
        m_Holder->SetEntityBasePath(cString((m_Folder.GetPath() + "/EntityBases/").c_str()));
        cGame::GetInstance()->NewLevel();
        m_World = cWorld::GetCurrent();
        ASSERT_NE(m_World, nullptr);
    }
    void TearDown() override
    {
        // FindInstance is used because SetUp may have stopped before there was a game. The world
        // goes before the engine, since its entities hold models of the scene.
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
    }
    void WriteFile(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the platform from translating the line ends that Crlf has already
        // written. A folder in the name must exist; SetUp creates only EntityBases.
        std::ofstream(m_Folder.GetPath() + "/" + name, std::ios::binary) << Crlf(text);
    }
    std::string Path(const std::string& name) const { return m_Folder.GetPath() + "/" + name; }

    // Entities of derived classes count too, because the match is a dynamic_cast. The list is a
    // snapshot: once a fence regenerates, its panels are replaced and the list has to be fetched
    // again.
    template <typename T>
    std::vector<T*> EntitiesOf() const
    {
        std::vector<T*> out;
        for (const tObjectRef<cEntity>& e : m_World->GetRegistry()->GetEntities())
            if (auto* t = dynamic_cast<T*>(e.Get()))
                out.push_back(t);
        return out;
    }

    Platform::TemporaryDirectory m_Folder;
    // Holder and world are borrowed from the game. After DestroyWorld m_World must not be used any
    // more.
    cBaseHolder* m_Holder = nullptr;
    cWorld* m_World = nullptr;
};

// Stored form of one chain node. Node replaces the names between percent signs, and "-Empty-" as
// NextNode or PrevNode marks an end of the chain.
const std::string kNodeSection = R"([: cLinearGenerator]
{
	_RefID = %REF%
	StringID = "%ID%"
	EntityBaseName = %BASE%
	Active = 1
	Pos = %POS%
	Rot = 0, 0, 0, 1
	Scale = 1, 1, 1
	[ComponentArray *]
	{
	}
	Width = 4
	Color = 200, 255, 255, 255
	NextNode = "%NEXT%"
	PrevNode = "%PREV%"
	FINALIZE = 0
	RandSeed = 5
}
)";

// The ref must be unique within the level. The world section takes 1, so the nodes are numbered
// from 2.
std::string Node(int ref, const std::string& id, const std::string& base, const std::string& pos, const std::string& next,
                 const std::string& prev)
{
    std::string s = kNodeSection;
    const auto put = [&](const std::string& key, const std::string& value) {
        // Each search starts at the front again and ends when the key is gone, so a value must not
        // contain its own key or the loop would never finish.
        for (size_t at = s.find(key); at != std::string::npos; at = s.find(key))
            s.replace(at, key.size(), value);
    };
    put("%REF%", std::to_string(ref));
    put("%ID%", id);
    put("%BASE%", base);
    put("%POS%", pos);
    put("%NEXT%", next);
    put("%PREV%", prev);
    return s;
}
} // namespace

// Text files name these classes by string, as in "[: cCircleArea]", so each must be found under
// exactly this name and be creatable. The base checked is the direct parent, not just some
// ancestor.
TEST(EntityClasses, AreCreatableByNameWithTheirBases)
{
    struct Case
    {
        const char* Name;
        const char* Parent;
    };
    const Case cases[] = {
        {"cQVEntityBase", "cSectorizedEntityBase"},
        {"cQVEntity", "cSectorizedEntity"},
        {"cAreaBase", "cQVEntityBase"},
        {"cCircleAreaBase", "cAreaBase"},
        {"cRectAreaBase", "cAreaBase"},
        {"cArea", "cQVEntity"},
        {"cCircleArea", "cArea"},
        {"cRectArea", "cArea"},
        {"cCompositeArea", "cReferencedObject"},
        {"cLinearGeneratorBase", "cQVEntityBase"},
        {"cLinearGenerator", "cQVEntity"},
        {"cGeneratorActionBase", "cComponentBase"},
        {"cGeneratorAction", "cComponent"},
        {"cGeneratorFenceBase::cEntityDescriptor", "cObject"},
        {"cGeneratorFenceBase", "cGeneratorActionBase"},
        {"cGeneratorFence", "cGeneratorAction"},
        {"cGeneratorRoadBase", "cGeneratorActionBase"},
        {"cGeneratorRoad", "cGeneratorAction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(c.Name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(descriptor->IsCreatable());
        ASSERT_NE(descriptor->GetBase(), nullptr);
        EXPECT_EQ(std::string(descriptor->GetBase()->GetName().GetText()), c.Parent);
    }
}

namespace
{
// The last count property names of the class: its own, in declaration order.
std::vector<std::string> OwnProperties(cClassDescriptor* descriptor, int32_t count)
{
    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    std::vector<std::string> own;
    // Inherited names come first in the list, so a class's own are the last ones. The lower bound
    // of 0 keeps the index valid when there are fewer names than asked for.
    for (int32_t i = std::max(0, all.GetCount() - count); i < all.GetCount(); ++i)
        own.push_back(all[i].GetText());
    return own;
}
} // namespace

// The counts are part of the check. A fourteenth node property would shift the window by one and
// push "Width" out, so the count and the list must be changed together with the class.
TEST(EntityClasses, NodePropertiesAreDeclaredInTheirStoredOrder)
{
    EXPECT_EQ(OwnProperties(cLinearGenerator::GetClassDescriptor(), 13), (std::vector<std::string>{"Width", "Color", "Tension", "Continuity", "Bias", "EaseTo", "EaseFrom",
                                             "RestartHere", "NextNode", "PrevNode", "FINALIZE", "Closed", "RandSeed"}));
    EXPECT_EQ(OwnProperties(cGeneratorRoadBase::GetClassDescriptor(), 4), (std::vector<std::string>{"Width", "Color", "TextureLoop", "Texture"}));
}

TEST_F(EngineWorldTest, AnAreaReadFromALevelSectionTakesItsRadiusAndComposite)
{
    // Nothing here starts the area explicitly; reading the CompositeID property alone has to enter
    // it in the composite.
    cObject* read = ReadText("[: cCircleArea]\n{\n\tStringID = \"Zone\"\n\tRadius = 5\n\tCompositeID = \"Base\"\n}\n");
    auto* area = dynamic_cast<cCircleArea*>(read);
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->GetRadius(), 5.0f);
    // The square is kept beside the radius, so setting the radius through the reader must update
    // both.
    EXPECT_FLOAT_EQ(area->GetRadiusSquared(), 25.0f);
    EXPECT_EQ(area->GetCompositeID(), "Base");
    cCompositeArea* composite = GetCompositeAreaRegistry().FindByName("Base");
    ASSERT_NE(composite, nullptr);
    EXPECT_TRUE(composite->ContainsArea(area));
    // Taking its id started it: still in exactly one composite.
    EXPECT_EQ(GetCompositeAreaRegistry().Composites().size(), 1u);
    // The area was the composite's only member, so its release must take the composite away too.
    // The registry is global, and a leftover would show up in later tests.
    area->Release();
    EXPECT_TRUE(GetCompositeAreaRegistry().Composites().empty());
}

TEST_F(EngineWorldTest, ARectangleTakesItsTemplatesHalfExtentsExceptZero)
{
    auto* base = dynamic_cast<cRectAreaBase*>(m_Holder->CreateBase("Field", "cRectAreaBase"));
    ASSERT_NE(base, nullptr);
    base->SetSizeX(3.0f);
    // Zero in the template means no size given: the area keeps its own default of 10 in y while x
    // takes the 3.
    base->SetSizeY(0.0f);
    auto* area = dynamic_cast<cRectArea*>(base->CreateEntity(true));
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->GetSizeX(), 3.0f);
    EXPECT_FLOAT_EQ(area->GetSizeY(), 10.0f);
    area->Release();
}

TEST_F(EngineWorldTest, GeneratorActionsAttachOnlyToNodeTemplates)
{
    cEntityBase* unit = m_Holder->CreateBase("Unit", "cQVEntityBase");
    cEntityBase* node = m_Holder->CreateBase("Post", "cLinearGeneratorBase");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(node, nullptr);
    // These two actions are only asked where they would fit and are never attached, so the loop
    // deletes them itself.
    for (cComponentBase* action : {static_cast<cComponentBase*>(new cGeneratorFenceBase), static_cast<cComponentBase*>(new cGeneratorRoadBase)}) {
        EXPECT_FALSE(action->CanAttachTo(unit));
        EXPECT_TRUE(action->CanAttachTo(node));
        delete action;
    }
    // The add has to apply the same rule as CanAttachTo: the plain entity template turns the fence
    // down and its count stays 0.
    unit->AddComponentBase(new cGeneratorFenceBase);
    EXPECT_EQ(unit->GetComponentBaseCount(), 0);
    node->AddComponentBase(new cGeneratorFenceBase);
    EXPECT_EQ(node->GetComponentBaseCount(), 1);
}

TEST_F(EngineWorldTest, AFenceTemplateReadsItsDescriptorsAndActivatesThemWhenAttached)
{
    cObject* read = ReadText(R"([: cGeneratorFenceBase]
{
	[EntityDescriptors *]
	{
		[: cGeneratorFenceBase::cEntityDescriptor]
		{
			Name = "Panel"
			Size = 2, 0.5, 1
		}
		[: cGeneratorFenceBase::cEntityDescriptor]
		{
			Name = "Post"
		}
	}
}
)");
    auto* fence = dynamic_cast<cGeneratorFenceBase*>(read);
    ASSERT_NE(fence, nullptr);
    ASSERT_EQ(fence->GetEntityDescriptorCount(), 2);
    const cGeneratorFenceBase::cEntityDescriptor* panel = fence->GetEntityDescriptorAt(0);
    EXPECT_EQ(std::string(panel->GetName().GetText()), "Panel");
    EXPECT_EQ(panel->GetSize(), tVec3(2.0f, 0.5f, 1.0f));
    // The second section gives no Size, so this is the descriptor's default and not a value from
    // the file.
    EXPECT_EQ(fence->GetEntityDescriptorAt(1)->GetSize(), tVec3(1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(panel->IsActive());
    // Reading leaves the descriptors inactive. This call stands in for being attached to a node
    // template, which is what activates them.
    fence->OnAttached();
    EXPECT_TRUE(panel->IsActive());
    delete fence;
}

TEST_F(EngineWorldTest, ARoadTemplateCountsItsTextureOnceTheDdsBeforeTheTga)
{
    // The hundred letters are no picture, which does not matter here: the file is counted by its
    // size in bytes.
    WriteFile("road.tga", std::string(100, 't'));
    cGeneratorRoadBase road;
    road.SetTexture(cString(Path("road.tga").c_str()));
    // An object set remembers what one count has already met, so every independent count needs a
    // fresh set.
    cObjectSet first;
    const uint32_t withTga = road.GetTotalSize(first);
    cObjectSet plain;
    cGeneratorRoadBase bare;
    // A road without a texture gives the size of the object itself, so the expectations depend on
    // the texture file alone.
    const uint32_t none = bare.GetTotalSize(plain);
    EXPECT_EQ(withTga, none + 100u);
    WriteFile("road.dds", std::string(40, 'd'));
    cObjectSet second;
    // Both files now exist, yet only the 40 bytes of the dds are added, not 140 for the two
    // together.
    EXPECT_EQ(road.GetTotalSize(second), none + 40u);
    // Met again in the same count: nothing more.
    EXPECT_EQ(road.GetTotalSize(second), 0u);
}

TEST_F(EngineWorldTest, ALevelsChainsResolveTheirLinksAfterLoadingAndBuildFenceAndRoad)
{
    WriteFile("EntityBases/Panel.base", "[: cQVEntityBase]\n{\n\tStringID = \"Panel\"\n}\n");
    WriteFile("EntityBases/FenceNode.base", R"([: cLinearGeneratorBase]
{
	StringID = "FenceNode"
	[ComponentBases *]
	{
		[: cGeneratorFenceBase]
		{
			[EntityDescriptors *]
			{
				[: cGeneratorFenceBase::cEntityDescriptor]
				{
					Name = "Panel"
					Size = 2, 0.5, 1
				}
			}
		}
	}
}
)");
    // The road node needs a model of its own, because the road's sectors are hung under the head
    // node's model.
    WriteFile("EntityBases/RoadNode.base", "[: cLinearGeneratorBase]\n{\n\tStringID = \"RoadNode\"\n\tModelName = \"" QV_SAMPLE_DATA
              "/Models/Halo.bmod\"\n\t[ComponentBases *]\n\t{\n\t\t[: cGeneratorRoadBase]\n\t\t{\n\t\t\tTextureLoop = 4\n\t\t\tTexture = \"road.tga\"\n\t\t}\n\t}\n}\n");
    // The nodes come in the file before the nodes they name: links wait for the whole level.
    const std::string level = "[World : cWorld]\n{\n\t_RefID = 1\n}\n" +
                              Node(2, "Fence1", "FenceNode", "0, 0, 0", "fence2", "-Empty-") +
                              Node(3, "Fence2", "FenceNode", "11, 0, 0", "-Empty-", "fence1") +
                              Node(4, "Road1", "RoadNode", "20, 4, 0", "road2", "-Empty-") +
                              Node(5, "Road2", "RoadNode", "40, 4, 0", "-Empty-", "road1");
    WriteFile("Chains.lvl", level);
    m_World->LoadLevel(cString(Path("Chains.lvl").c_str()));

    std::vector<cLinearGenerator*> nodes = EntitiesOf<cLinearGenerator>();
    ASSERT_EQ(nodes.size(), 4u);
    // The level spells the ids "Fence1" and "Fence2", while the links and this lookup use small
    // letters, so the case of an id must not matter.
    cLinearGenerator* fenceHead = dynamic_cast<cLinearGenerator*>(m_World->GetRegistry()->FindByStringID("fence1"));
    ASSERT_NE(fenceHead, nullptr);
    ASSERT_NE(fenceHead->NextNodeLink(), nullptr);
    EXPECT_EQ(fenceHead->NextNodeLink()->PrevNodeLink(), fenceHead);

    // Two nodes 11 apart, panels 2 long: five panels, named by their template and stored by name.
    std::vector<cQVEntity*> panels;
    // The nodes are entities of this class as well, so the panels are told apart by the name of
    // their template.
    for (cQVEntity* e : EntitiesOf<cQVEntity>())
        if (e->GetEntityBaseNameText() == "Panel")
            panels.push_back(e);
    EXPECT_EQ(panels.size(), 5u);
    // The template has a single component, so the head node's action 0 is the fence.
    auto* fence = dynamic_cast<cGeneratorFence*>(fenceHead->Actions().at(0));
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(fence->ConstructedEntitiesString, "panel1|panel2|panel3|panel4|panel5");

    // The road's sectors hang under the head node's model, 0.02 above the (flat) ground.
    cLinearGenerator* roadHead = dynamic_cast<cLinearGenerator*>(m_World->GetRegistry()->FindByStringID("road1"));
    ASSERT_NE(roadHead, nullptr);
    ASSERT_TRUE(roadHead->GetModel());
    auto* road = dynamic_cast<cGeneratorRoad*>(roadHead->Actions().at(0));
    ASSERT_NE(road, nullptr);
    // The node section says nothing about the loop; the 4 comes from the road template and has to
    // reach the action.
    EXPECT_FLOAT_EQ(road->TextureLoop, 4.0f);
    ASSERT_NE(road->MeshGenerator, nullptr);
    ASSERT_FALSE(road->MeshGenerator->Sectors.empty());
    int32_t roadModels = 0;
    // Counts the children that are sector models. The node's own model has children too, so the
    // total number of children would prove nothing.
    for (cTNode* child : roadHead->GetModel()->GetChildren())
        for (const auto& [key, sector] : road->MeshGenerator->Sectors)
            if (child == sector->SceneModel.Get())
                ++roadModels;
    EXPECT_EQ(roadModels, int32_t(road->MeshGenerator->Sectors.size()));
    const cRoadSector& sector = *road->MeshGenerator->Sectors.begin()->second;
    ASSERT_TRUE(sector.SceneModel);
    cTPositionBuffer* positions = sector.SceneModel->m_Streams.GetPositions(0);
    ASSERT_NE(positions, nullptr);
    // The buffer stays locked while p is read and has to be unlocked again. With the ground at 0,
    // the first vertex lies exactly at the offset.
    const tVec3* p = positions->Lock();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p[0].z, cRoadSector::kHeightOffset);
    positions->Unlock();
    EXPECT_EQ(sector.SceneModel->GetVertexCount(), int32_t(sector.Model->Positions.size()));
    // The node's group is tested by its box before its members are drawn: the box reaches along the road.
    const tBoundingBox* groupBox = roadHead->GetModel()->GetWorldBoundingBox();
    ASSERT_NE(groupBox, nullptr);
    ASSERT_EQ(groupBox->valid, 1);
    // The road runs from x 20 to x 40. A box that took no account of the sectors could get the
    // road culled while part of it is in view.
    EXPECT_GE(groupBox->max.x, 36.0f);
    EXPECT_LE(groupBox->min.x, 20.0f);

    // Moving a node regenerates: the old panels go, as many new ones stand.
    cLinearGenerator* fenceTail = fenceHead->NextNodeLink();
    // Moving the tail must rebuild the fence although the head holds the action. The pointers in
    // panels are stale from here on, so the entities are collected again.
    fenceTail->SetPosition({15.0f, 0.0f, 0.0f});
    size_t after = 0;
    for (cQVEntity* e : EntitiesOf<cQVEntity>())
        if (e->GetEntityBaseNameText() == "Panel")
            ++after;
    EXPECT_EQ(after, fence->ConstructedEntities.size());
    // The gap is now 15 units and 15/2 = 7.5, of which the seven whole panels are built. Before,
    // 11/2 = 5.5 gave five.
    EXPECT_EQ(after, 7u);

    // Clearing the road takes its models out of the node's group.
    const int32_t withRoad = roadHead->GetModel()->GetChildren().GetCount();
    // Only the fence was moved since roadModels was counted, so that number still holds for the
    // road and is the exact drop to expect.
    road->Clear();
    EXPECT_EQ(roadHead->GetModel()->GetChildren().GetCount(), withRoad - roadModels);
}

TEST_F(EngineWorldTest, FenceDescriptorsAreInsertedActiveAndRemovedWithoutBeingDeleted)
{
    cGeneratorFenceBase fence;
    auto* a = new cGeneratorFenceBase::cEntityDescriptor;
    auto* b = new cGeneratorFenceBase::cEntityDescriptor;
    auto* c = new cGeneratorFenceBase::cEntityDescriptor;
    for (auto* d : {a, b, c})
        fence.InsertEntityDescriptor(d);
    // Insertion by hand activates at once, unlike reading from text, where the descriptors wait
    // for OnAttached.
    EXPECT_TRUE(b->IsActive());
    fence.RemoveEntityDescriptor(0);
    ASSERT_EQ(fence.GetEntityDescriptorCount(), 2);
    // The later entries move up by one, so b takes index 0 and no gap is left.
    EXPECT_EQ(fence.GetEntityDescriptorAt(0), b);
    EXPECT_EQ(fence.GetEntityDescriptorAt(1), c);
    // Only indices 0 and 1 exist now; one beyond the end is ignored and leaves the list as it was.
    fence.RemoveEntityDescriptor(5);
    EXPECT_EQ(fence.GetEntityDescriptorCount(), 2);
    // Still ours: the list let it go without deleting it.
    a->SetSize({3.0f, 1.0f, 1.0f});
    EXPECT_EQ(a->GetSize(), tVec3(3.0f, 1.0f, 1.0f));
    // Removal gave a back to the test, which has to delete it. The other two are still in the list
    // and must not be deleted here.
    delete a;
}

TEST_F(EngineWorldTest, AFogOfWarChangeMessageReachesTheRoadSectorsUnderItUntilTheGeneratorDies)
{
    cRoadMesh mesh;
    cRoadQuad quad;
    const tVec2 corners[4] = {{1.0f, 1.0f}, {3.0f, 1.0f}, {3.0f, 3.0f}, {1.0f, 3.0f}};
    for (int i = 0; i < 4; ++i)
        quad.Corners[size_t(i)].Position = {corners[i].x, corners[i].y, 0.0f};
    // Fills Cells from the four corners, so it has to run after they are set and before the cells
    // are added to the mesh.
    quad.Rasterise();
    for (const tVec2& cell : quad.Cells)
        mesh.AddCell(quad, cell);
    // Held by a pointer so that the test can end the generator while the message manager lives on.
    auto generator = std::make_unique<cRoadMeshGenerator>();
    generator->Build(mesh, "road.tga", {});
    ASSERT_EQ(generator->Sectors.size(), 1u);
    cRoadSector& sector = *generator->Sectors.begin()->second;
    EXPECT_EQ(sector.Stamp, 0);

    cFOWSectorMap::cSector changed;
    changed.X0 = 8;
    changed.Y0 = 0;
    cFOWSectorMap::tChangedSectors list;
    list.Add(&changed);
    // Sends the message as the fog map would, by its class id and without a sender. The parameter
    // and the list live on the stack; the stamp is checked right after each call, so delivery has
    // to be immediate.
    const auto notify = [&] {
        cFOWSectorMap::tFOWChangedSectors parameter(&list);
        GetMessageManager()->Dispatch(nullptr, int32_t(cFOWSectorMap::GetClassDescriptor()->GetClassId()), 0, cString(),
                                      &parameter);
    };
    notify();
    const int32_t first = sector.Stamp;
    EXPECT_GT(first, 0);
    notify();
    // The same list is sent twice and the stamp must grow each time: every message counts as a
    // change, even for a sector already reported.
    EXPECT_GT(sector.Stamp, first);
    // The sectors go with the generator, so the reference sector is dead from here on and is not
    // read again.
    generator.reset();
    // Nothing is checked because arriving is the test: a listener left behind would be called on a
    // destroyed object.
    notify(); // nobody listens any more
}

// Walking the chain once per node would cost about 20000 x 20000 / 2 = 200 million steps, so
// links, head lookup and teardown have to avoid it.
TEST_F(EngineWorldTest, ALongChainLoadsLinksAndEndsWithItsWorld)
{
    // Twenty thousand nodes: a load or an end that walks the chain once per node does not finish.
    constexpr int kNodes = 20000;
    WriteFile("EntityBases/Post.base", "[: cLinearGeneratorBase]\n{\n\tStringID = \"Post\"\n}\n");
    std::string level = "[World : cWorld]\n{\n\t_RefID = 1\n}\n";
    for (int i = 1; i <= kNodes; ++i) {
        const std::string next = i < kNodes ? "n" + std::to_string(i + 1) : "-Empty-";
        const std::string prev = i > 1 ? "n" + std::to_string(i - 1) : "-Empty-";
        // Ref is i + 1 because the world holds 1. The first node has no previous and the last no
        // next, which leaves one open chain.
        level += Node(i + 1, "n" + std::to_string(i), "Post", std::to_string(i) + ", 0, 0", next, prev);
    }
    WriteFile("Long.lvl", level);
    m_World->LoadLevel(cString(Path("Long.lvl").c_str()));
    auto* head = dynamic_cast<cLinearGenerator*>(m_World->GetRegistry()->FindByStringID("n1"));
    auto* tail = dynamic_cast<cLinearGenerator*>(m_World->GetRegistry()->FindByStringID(cString(("n" + std::to_string(kNodes)).c_str())));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(tail, nullptr);
    // The whole load may regenerate the chain once only, not once for each node that gets its
    // links.
    EXPECT_EQ(head->Regenerations(), 1);
    EXPECT_EQ(tail->GetHeadNode(), head);
    // Destroyed here so that ending a long chain is part of the test. Head and tail dangle
    // afterwards, and TearDown calls DestroyWorld again on a game without a world.
    cGame::GetInstance()->DestroyWorld();
    EXPECT_EQ(cWorld::GetCurrent(), nullptr);
}

TEST_F(EngineWorldTest, AnActiveAreaHidesItsModelsAndAnInactiveOneShowsThem)
{
    WriteFile("EntityBases/Zone.base", "[: cCircleAreaBase]\n{\n\tStringID = \"Zone\"\n\tModelName = \"" QV_SAMPLE_DATA
                                       "/Models/Halo.bmod\"\n}\n");
    auto* area = dynamic_cast<cCircleArea*>(cAreaWorld::Current()->CreateEntity("Zone"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->GetModel());
    std::vector<cTModel*> models;
    for (cTNode* child : area->GetModel()->GetChildren())
        if (auto* model = dynamic_cast<cTModel*>(child))
            models.push_back(model);
    // Without this check the loops below would pass on an empty list and prove nothing.
    ASSERT_FALSE(models.empty());
    area->Activate();
    for (cTModel* model : models)
        EXPECT_NE(model->GetRenderFlags() & kModelHidden, 0u);
    area->Deactivate();
    for (cTModel* model : models)
        EXPECT_EQ(model->GetRenderFlags() & kModelHidden, 0u);
    area->Release();
}

// NextFreeName only proposes a name and StartEntity takes it, so the two are called in turn for
// each panel.
TEST_F(EngineWorldTest, FenceElementNamesGoOnFromTheLastAndComeBackWhenTheFenceClears)
{
    WriteFile("EntityBases/Panel.base", "[: cQVEntityBase]\n{\n\tStringID = \"Panel\"\n}\n");
    cAreaWorld& world = *cAreaWorld::Current();
    std::vector<cQVEntity*> panels;
    for (int i = 0; i < 3; ++i) {
        panels.push_back(world.CreateEntity("Panel"));
        ASSERT_NE(panels.back(), nullptr);
        world.StartEntity(panels.back(), world.NextFreeName("Panel"));
    }
    EXPECT_EQ(panels[2]->GetStringID(), "panel3");
    // Another entity took the next number: it is passed over.
    cQVEntity* squatter = world.CreateEntity("Panel");
    ASSERT_NE(squatter, nullptr);
    world.StartEntity(squatter, "Panel4");
    // The number after 3 would be 4, but the entity started under "Panel4" holds it although it
    // never asked for a free name, so the search goes on to 5.
    EXPECT_EQ(world.NextFreeName("Panel"), "Panel5");
    // What a clear gives back is taken again, from the lowest.
    world.DestroyEntity(panels[1]);
    // The entity is destroyed first so that its name is free, and ForgetName then hands the number
    // back. The next name is 2 again and not 5, in the spelling asked for although it was given
    // back in small letters.
    world.ForgetName("panel2");
    EXPECT_EQ(world.NextFreeName("Panel"), "Panel2");
}
