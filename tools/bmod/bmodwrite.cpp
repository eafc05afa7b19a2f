// bmodwrite: writes one of the sample models as a ".bmod" file.
//   bmodwrite box|skinned|lod|glow|marker|tower|tank|tree|icon|flag|grid:<vertices>|rifleman|rifleman:<movement>|plane|towtruck|fieldgun|pine|truck|gun|sandbags|house|truck-skin:<level>|redcross|wrench <output> [version, e.g. 0x0001000A]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/bmod/BmodWriter.h"
#include "tools/bmod/CrewModels.h"
#include "tools/bmod/RiflemanModel.h"
#include "tools/bmod/AirModels.h"
#include "tools/bmod/IconModels.h"

// Picks a builder by the kind's name, then writes its result to the output path. Exit code 2 means
// the command line was not understood and 1 that the output could not be written. Kinds with an
// argument after a colon are matched by prefix, since rfind with position 0 can only match at the
// start; the offsets used to cut off the prefix must equal its length.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: bmodwrite box|skinned|lod|glow|marker|tower|tank|tree|icon|flag|grid:<vertices>|rifleman|rifleman:<movement>|plane|towtruck|fieldgun|pine|truck|gun|sandbags|house|truck-skin:<level>|redcross|wrench <output> [version]\n");
        return 2;
    }
    const std::string kind = argv[1];
    // Base 0 lets the prefix choose the radix, so 0x0001000A and 65546 give the same version. Text
    // that is not a number gives 0, not the default.
    const uint32_t version = argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 0)) : 0x0001000Du;
    BmodWriter::tFile file;
    if (kind == "box")
        file = BmodWriter::MakeTexturedBox(version);
    else if (kind == "skinned")
        file = BmodWriter::MakeSkinnedFigure(version);
    else if (kind == "lod")
        file = BmodWriter::MakeLevelsOfDetail(version);
    else if (kind == "glow")
        file = BmodWriter::MakeGlow(version);
    else if (kind == "marker")
        file = BmodWriter::MakeHiddenMarker(version);
    else if (kind == "rifleman")
        file = BmodWriter::MakeRifleman(version);
    else if (kind.rfind("rifleman:", 0) == 0)
    {
        // Nine is the length of "rifleman:", so "rifleman:Rifleman_Walk" passes on
        // "Rifleman_Walk".
        file = BmodWriter::MakeRiflemanMovement(kind.substr(9), version);
        // A file without nodes is how the builder reports an unknown name; stopping here keeps an
        // empty model from being written.
        if (file.nodes.empty())
        {
            std::fprintf(stderr, "bmodwrite: unknown rifleman movement %s\n", kind.c_str() + 9);
            return 2;
        }
    }
    else if (kind == "tower")
        file = BmodWriter::MakeTower(version);
    else if (kind == "tank")
        file = BmodWriter::MakeTank(version);
    else if (kind == "debris")
        file = BmodWriter::MakeDebris(version);
    else if (kind == "tree")
        file = BmodWriter::MakeTree(version);
    else if (kind == "icon")
        file = BmodWriter::MakeIcon(version);
    else if (kind == "pine")
        file = BmodWriter::MakePine(version);
    else if (kind == "truck")
        file = BmodWriter::MakeTruck(version);
    else if (kind == "gun")
        file = BmodWriter::MakeGun(version);
    else if (kind == "sandbags")
        file = BmodWriter::MakeSandbags(version);
    else if (kind == "house")
        file = BmodWriter::MakeHouse(version);
    else if (kind.rfind("truck-skin:", 0) == 0)
    {
        // Text that is not a number reads as level 0, the plain skin.
        const int32_t level = int32_t(std::strtol(kind.c_str() + 11, nullptr, 10));
        // The skin is already a finished picture and not a tFile, so it is saved here and returns
        // before the model writer at the end. The version plays no part in it.
        if (!BmodWriter::SaveFile(argv[2], BmodWriter::MakeTruckSkin(level)))
        {
            std::fprintf(stderr, "bmodwrite: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    else if (kind == "flag")
        file = BmodWriter::MakeFlag(version);
    else if (kind.rfind("grid:", 0) == 0)
        file = BmodWriter::MakeGrid(uint32_t(std::strtoul(kind.c_str() + 5, nullptr, 10)), version);
    else if (kind == "plane")
        file = BmodWriter::MakePlane(version);
    else if (kind == "towtruck")
        file = BmodWriter::MakeTowTruck(version);
    else if (kind == "fieldgun")
        file = BmodWriter::MakeFieldGun(version);
    else if (kind == "redcross")
        file = BmodWriter::MakeRedCross(version);
    else if (kind == "wrench")
        file = BmodWriter::MakeWrench(version);
    else
    {
        // Returning here means a mistyped kind leaves the output path untouched.
        std::fprintf(stderr, "bmodwrite: unknown model kind %s\n", kind.c_str());
        return 2;
    }
    // Every model kind meets here: the tree is turned into bytes first, then saved in one call.
    if (!BmodWriter::SaveFile(argv[2], BmodWriter::Write(file)))
    {
        std::fprintf(stderr, "bmodwrite: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
