#include "tools/bmod/IconModels.h"

namespace BmodWriter
{
tFile MakeRedCross(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    // One material of its own texture: nothing is looked for outside the icon's folder.
    file.textures = {"red_cross.tga"};
    file.materials[0].name = "BoxSkin[redcross]";
    file.nodes.clear();
    // Centred on its origin like the crates' icon: the entity stacks its icons by their own centre.
    const float upright[3] = {0.0f, 0.0f, 0.0f};
    const float uprightHalf[3] = {0.12f, 0.05f, 0.4f};
    tNode cross = TaggedPart("RedCross", upright, uprightHalf, 0);
    const float barHalf[3] = {0.4f, 0.05f, 0.12f};
    cross.children.push_back(TaggedPart("RedCrossBar", upright, barHalf, 0));
    file.nodes.push_back(cross);
    return file;
}

tFile MakeWrench(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.textures = {"wrench.tga"};
    file.materials[0].name = "BoxSkin[steel]";
    file.nodes.clear();
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    const float handleHalf[3] = {0.07f, 0.04f, 0.32f};
    tNode wrench = TaggedPart("Wrench", centre, handleHalf, 0);
    // Leaning, so that it reads as a tool and not as a bar: an eighth of a turn about y.
    wrench.rotation[1] = 0.38268343f;
    wrench.rotation[3] = 0.92387953f;
    const float headPlace[3] = {0.0f, 0.0f, 0.36f};
    const float headHalf[3] = {0.16f, 0.04f, 0.06f};
    tNode head = TaggedPart("WrenchHead", headPlace, headHalf, 0);
    // The open jaws: two prongs above the head with the gap between them.
    for (const float side : {-1.0f, 1.0f})
    {
        const float jawPlace[3] = {0.11f * side, 0.0f, 0.12f};
        const float jawHalf[3] = {0.05f, 0.04f, 0.08f};
        head.children.push_back(TaggedPart(side < 0.0f ? "WrenchJawLeft" : "WrenchJawRight", jawPlace, jawHalf, 0));
    }
    wrench.children.push_back(head);
    file.nodes.push_back(wrench);
    return file;
}
} // namespace BmodWriter
