/*
 * Checks which picture an image widget shows and when: one from the layout's Filename entries,
 * chosen by name, or a file or texture handed over directly. Make builds a screen with the single
 * image "Picture", activated or not, and the returned pointer lives as long as m_Screen. The tests
 * read the current sprite and, through TextureOf, the name of its texture. Such a name ends at the
 * dot of the file name, so "a.tga" is expected as "a.".
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

using VitrelTest::Layout;

namespace
{
class VitrelImageTest : public InterfaceTest::EngineFixture
{
protected:
    void TearDown() override
    {
        m_Screen.reset();
        EngineFixture::TearDown();
    }
    // Without the activation the image has not loaded its pictures, which lets a test choose a
    // name or add a listener first.
    cVitrelImage* Make(const std::string& keys, bool activate = true)
    {
        m_File = Layout("[S]\n{\n[Picture]\n{\ntype = Image\n" + keys + "}\n}\n");
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 0);
        if (activate)
            m_Screen->ActivateScreen();
        return dynamic_cast<cVitrelImage*>(m_Screen->FindWidget("Picture"));
    }
    // A sprite without a texture yields "(none)", so a failed comparison shows a readable value
    // instead of following a null pointer.
    static std::string TextureOf(const tRefPtr<cTSprite>& sprite)
    {
        const cTTexture* texture = GetVitrelSpriteTexture(sprite.Get());
        return texture != nullptr ? texture->GetName().GetText() : std::string("(none)");
    }
    // Makes a texture without a file, of just the size the drawing test needs, including zero by
    // zero.
    static tRefPtr<cTTexture> Texture(const char* name, int32_t w, int32_t h)
    {
        tRefPtr<cTTexture> texture(new cTTexture());
        texture->Register();
        texture->SetName(name);
        texture->SetSize(w, h);
        return texture;
    }

    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
};

// A second value counts as the name only if there are exactly two: "c.tga, Three, More" has three
// and stays "Default". The key is matched by case, so "filename" is skipped and three of the four
// entries remain.
TEST_F(VitrelImageTest, PicturesAreNamedByTheirSecondValueOfExactlyTwo)
{
    cVitrelImage* image = Make("Filename = a.tga\nFilename = b.tga, Big\nFilename = c.tga, Three, More\n"
                               "filename = d.tga, Lower\n");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetPictureCount(), 3);
    const char* names[3] = {"Default", "Big", "Default"};
    const char* files[3] = {"a.tga", "b.tga", "c.tga"};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(image->GetPictureName(i).GetText(), names[i]);
        EXPECT_STREQ(image->GetPictureFile(i).GetText(), files[i]);
    }
    // The first activation shows a.tga; "Big" shows b.tga at once.
    EXPECT_TRUE(image->IsLoaded());
    EXPECT_EQ(TextureOf(image->GetCurrentSprite()), "a.");
    EXPECT_STREQ(image->GetCurrentSprite()->GetMaterial()->GetName().GetText(), "SPRITE.MAT");
    image->SetImageName("Big");
    EXPECT_EQ(image->GetPictureIndex(), 1);
    EXPECT_EQ(TextureOf(image->GetCurrentSprite()), "b.");
    // An unknown name selects position 0 and, while loaded, shows nothing.
    image->SetImageName("Nobody");
    EXPECT_EQ(image->GetPictureIndex(), 0);
    EXPECT_FALSE(image->GetCurrentSprite());
    // The cache's name lookups find the first pair of a name.
    EXPECT_EQ(TextureOf(image->GetSprite("Default")), "a.");
}

// Before the activation SetImageName only stores the choice; the sprite appears once the pictures
// load. Deactivating drops the sprite but not the choice, so "b." returns instead of the first
// picture.
TEST_F(VitrelImageTest, ANameChosenBeforeTheActivationShowsAtIt)
{
    cVitrelImage* image = Make("Filename = a.tga\nFilename = b.tga, Big\n", false);
    image->SetImageName("Big");
    EXPECT_FALSE(image->GetCurrentSprite());
    m_Screen->ActivateScreen();
    EXPECT_EQ(TextureOf(image->GetCurrentSprite()), "b.");
    // The selection survives deactivation.
    m_Screen->DeactivateScreen();
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_FALSE(image->GetCurrentSprite());
    m_Screen->ActivateScreen();
    EXPECT_EQ(TextureOf(image->GetCurrentSprite()), "b.");
}

// Unlike Filename, "pos" is found in lower case. The index is 0 even with no pictures at all, so
// callers must look at the count or the sprite before relying on it.
TEST_F(VitrelImageTest, PosIsFoundInAnyCaseAndEmptyLayoutsSelectZero)
{
    cVitrelImage* image = Make("pos = 12, 34\n");
    EXPECT_FLOAT_EQ(image->GetImagePos().x, 12.0f);
    EXPECT_FLOAT_EQ(image->GetImagePos().y, 34.0f);
    EXPECT_EQ(image->GetPictureCount(), 0);
    EXPECT_EQ(image->GetPictureIndex(), 0);
    EXPECT_FALSE(image->GetCurrentSprite());
}

TEST_F(VitrelImageTest, AFileGivenDirectlyGetsItsOwnSpriteUntilTheResourcesGo)
{
    cVitrelImage* image = Make("");
    image->SetImageFile("x/Face.dds");
    ASSERT_TRUE(image->GetCurrentSprite());
    // -1 says that the sprite comes from none of the layout's entries.
    EXPECT_EQ(image->GetPictureIndex(), -1);
    // The material tells the two kinds of sprite apart: pictures of the layout use SPRITE.MAT, a
    // file given directly gets IMAGE.MAT.
    EXPECT_STREQ(image->GetCurrentSprite()->GetMaterial()->GetName().GetText(), "IMAGE.MAT");
    EXPECT_EQ(TextureOf(image->GetCurrentSprite()), "x/Face.");
    EXPECT_TRUE(g_Engine->GetObjectManager()->Find(cTTexture::GetClassDescriptor(), "x/Face."));
    // A round of deactivation and activation keeps this sprite; ReleaseResources is what drops it.
    m_Screen->DeactivateScreen();
    m_Screen->ActivateScreen();
    EXPECT_EQ(TextureOf(image->GetCurrentSprite()), "x/Face.");
    image->ReleaseResources();
    EXPECT_FALSE(image->GetCurrentSprite());
}

TEST_F(VitrelImageTest, DrawingTintsByTheScreensOpacityAndStretchesOverTheRectangle)
{
    cVitrelImage* image = Make("TwoDArea = 0, 0, 200, 100\nPos = 5, 6\n");
    int32_t afterDraw = 0;
    image->GetEvents().AddListener(kVitrelEventAfterDraw, -1, new cVitrelCall(this, [&afterDraw] { ++afterDraw; }));
    image->SetImageTexture(Texture("face.", 256, 256));
    m_Screen->SetOpacity(0.5f);
    image->Draw();
    const tRefPtr<cTSprite>& sprite = image->GetCurrentSprite();
    // Half of 255 is 127.5, cut to 127. The opacity goes into the top byte alone and the white
    // below it stays.
    EXPECT_EQ(sprite->m_Color >> 24, 127u);
    EXPECT_EQ(sprite->m_Color & 0xFFFFFFu, 0xFFFFFFu);
    // The factors are the rectangle over the texture: 200 / 256 = 0.78125 across and 100 / 256 =
    // 0.390625 down.
    EXPECT_FLOAT_EQ(sprite->m_Size.x, 0.78125f);
    EXPECT_FLOAT_EQ(sprite->m_Size.y, 0.390625f);
    EXPECT_FLOAT_EQ(sprite->m_Position.x, 5.0f);
    // A single Draw fires this event twice, which a listener that counts frames has to allow for.
    EXPECT_EQ(afterDraw, 2);
    // A texture without a size keeps the factors instead of making them infinite.
    image->SetImageTexture(Texture("empty.", 0, 0));
    image->Draw();
    EXPECT_FLOAT_EQ(sprite->m_Size.x, 0.78125f);
}

// The listener has to be there before the activation, or the count would be zero whatever the
// image did. IsLoaded shows that the activation really took place.
TEST_F(VitrelImageTest, AnImageFiresNoActivationEvent)
{
    cVitrelImage* image = Make("Filename = a.tga\n", false);
    int32_t activated = 0;
    image->GetEvents().AddListener(kVitrelEventActivated, -1, new cVitrelCall(this, [&activated] { ++activated; }));
    m_Screen->ActivateScreen();
    EXPECT_EQ(activated, 0);
    EXPECT_TRUE(image->IsLoaded());
}
} // namespace
