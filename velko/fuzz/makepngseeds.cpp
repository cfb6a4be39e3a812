// Writes the seed corpus of the PNG fuzz target: small images of every colour
// type, with and without transparency, plain and interlaced, and a few files
// the loader refuses. Run from the repository root:
//   g++ -std=c++20 -Ivelko/tests velko/fuzz/makepngseeds.cpp -lz -o /tmp/makepngseeds
//   /tmp/makepngseeds velko/fuzz/png_corpus
#include "pngwriter.h"

#include <cstdio>
#include <string>

using namespace pngtest;

static void save(const std::string& _folder, const std::string& _name, const Bytes& _bytes)
{
    const std::string path = _folder + "/" + _name + ".png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return;
    }
    std::fwrite(_bytes.data(), 1, _bytes.size(), file);
    std::fclose(file);
}

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    struct Seed {
        const char* name;
        int colourType;
        int paletteSize;
        Bytes transparency;
        std::uint32_t width, height;
    };
    const Seed seeds[] = {
        {"grey", 0, 0, {}, 7, 5},
        {"grey_key", 0, 0, {0, 7}, 6, 4},
        {"grey_alpha", 4, 0, {}, 5, 3},
        {"rgb", 2, 0, {}, 5, 4},
        {"rgb_key", 2, 0, {0, 200, 0, 7, 0, 7}, 4, 4},
        {"rgba", 6, 0, {}, 4, 3},
        {"palette", 3, 6, {}, 9, 5},
        {"palette_trns", 3, 5, {0, 90, 255}, 9, 4},
    };
    for (const Seed& seed : seeds)
        for (bool interlaced : {false, true}) {
            Options options;
            options.interlaced = interlaced;
            options.idatCount = interlaced ? 2 : 1;
            if (seed.paletteSize)
                options.palette = makePalette(seed.paletteSize);
            options.transparency = seed.transparency;
            const Image image = makeImage(seed.width, seed.height, seed.colourType, 5, seed.paletteSize ? seed.paletteSize : 256);
            save(folder, std::string(seed.name) + (interlaced ? "_adam7" : ""), encode(image, options));
        }
    // Refused: 16-bit and 1-bit grey, an unknown critical chunk.
    const Bytes data = zlibCompress(Bytes(12, 1));
    save(folder, "grey16", assemble({header(2, 2, 16, 0), {"IDAT", data}, {"IEND", {}}}));
    save(folder, "grey1", assemble({header(8, 2, 1, 0), {"IDAT", data}, {"IEND", {}}}));
    save(folder, "unknown_chunk",
         assemble({header(3, 2, 8, 0), {"tEXt", {'k', 0, 'v'}}, {"QQQQ", {1}}, {"IDAT", data}, {"IEND", {}}}));
    return 0;
}
