// terrainlevel: writes the sample level's terrain files under a data folder.
//   terrainlevel <data folder>
#include <cstdio>

#include "Libs/Runtime/Exception.h"
#include "tools/terrain/SampleLevel.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: terrainlevel <data folder>\n");
        return 2;
    }
    try
    {
        SampleLevel::Write(argv[1]);
    }
    catch (cException* error)
    {
        std::fprintf(stderr, "terrainlevel: %s\n", error->GetText().GetText());
        delete error;
        return 1;
    }
    return 0;
}
