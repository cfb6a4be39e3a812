// The horizontal level's pixel masks against plain baselines measured in the
// same run; each counter "ratio" is our time over the baseline's.
// - hitTests: 200 points on each of 100 frames through enemyMaskHit (turned,
//   early-out, one bit) against a loop over byte-per-pixel copies of the
//   same frames with the same turn (goal <= 2).
// - cacheRead: the level's 820 masks read through their cache files against
//   a raw read of the same files (goal <= 1.5).
// - buildFromPictures: the 820 masks built from their pictures against
//   stb_image and an alpha loop (goal <= 1.5).
// The last two read the generated data: <exe>/../../data, or the folder
// named by ZMARA_GAME_DATA (the build's "data" beside its "run").
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point _from)
{
    return std::chrono::duration<double>(Clock::now() - _from).count();
}

// The bytes are 0 or 1, laid out row after row. hitTests subtracts them straight from its hit
// count, so a 1 must mean exactly one hit.
struct Frame {
    int width;
    int height;
    std::vector<std::uint8_t> bytes; // byte per pixel
};

// 100 ship-sized frames: an ellipse with notches, different per frame.
std::vector<Frame> makeFrames()
{
    std::vector<Frame> frames;
    for (int f = 0; f < 100; ++f) {
        Frame frame{150, 80, std::vector<std::uint8_t>(150 * 80, 0)};
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                // The ellipse is centred on (75, 40) with a half width of 72. Its half height runs
                // from 30 to 38 with f % 9, so it stays inside the 80 rows. The notches are clear
                // columns 17 apart that shift with the frame: 0, 17, 34 for frame 0 and 16, 33, 50
                // for frame 1.
                const float u = (static_cast<float>(x) - 75.0f) / 72.0f;
                const float v = (static_cast<float>(y) - 40.0f) / (30.0f + static_cast<float>(f % 9));
                frame.bytes[static_cast<std::size_t>(y * frame.width + x)] = u * u + v * v < 1.0f && (x + f) % 17 != 0 ? 1 : 0;
            }
        frames.push_back(std::move(frame));
    }
    return frames;
}

void hitTests(benchmark::State& _state)
{
    const std::vector<Frame> frames = makeFrames();
    std::vector<std::int32_t> widths, heights;
    std::vector<std::vector<std::uint8_t>> masks;
    for (const Frame& frame : frames) {
        // The 0 or 1 bytes become white pixels with alpha 255 or 0, so both sides test the same
        // shapes.
        std::vector<std::uint8_t> rgba;
        for (std::uint8_t b : frame.bytes)
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<std::uint8_t>(b != 0 ? 255 : 0)});
        widths.push_back(frame.width);
        heights.push_back(frame.height);
        masks.push_back(maskFromRgba(rgba.data(), frame.width, frame.height, frame.width, frame.height));
    }
    // The 180 comes back in the baseline's angle below. Changing one alone would turn the two
    // sides differently.
    FrameSet* set = frameSetFromMasks(180, widths, heights, masks);
    // The fixed seed gives the same points on each run. They lie up to 120 across and 72 down from
    // the enemy, while a frame's corners are 85 from its centre, so some points can't touch the
    // picture.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-120.0f, 120.0f);
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 200; ++i)
        points.emplace_back(500.0f + spread(random), 300.0f + spread(random) * 0.6f);
    // This enemy is a local and never goes through enemyCreate, so it has no list entry to remove
    // afterwards.
    HorizontalEnemy enemy{};
    enemy.set = set;
    enemy.x = 500.0f;
    enemy.y = 300.0f;
    enemy.heading = 17.0f;
    // Worked out once, outside the timed loops, so the baseline doesn't pay for the sine and
    // cosine. With heading 17 the angle is -197 degrees, which gives cosA about -0.956 and sinA
    // about 0.292.
    const float radians = -(180.0f + enemy.heading) * std::numbers::pi_v<float> / 180.0f;
    const float cosA = std::cos(radians), sinA = std::sin(radians);
    double ours = 0.0, baseline = 0.0;
    // Our hits are added and the baseline's subtracted, so the sum returns to 0 after each
    // iteration when both agree. Using the sum at the end also keeps the compiler from dropping
    // the loops.
    long hits = 0;
    for (auto _ : _state) {
        Clock::time_point start = Clock::now();
        for (int f = 0; f < 100; ++f) {
            enemy.frame = f;
            for (const auto& [px, py] : points)
                hits += enemyMaskHit(&enemy, px, py) ? 1 : 0;
        }
        ours += seconds(start);
        start = Clock::now();
        for (const Frame& frame : frames)
            for (const auto& [px, py] : points) {
                const float dx = px - enemy.x, dy = py - enemy.y;
                // Turns the offset into the frame's own axes and moves the origin to its corner.
                // For dx = 10, dy = 0 this gives column 65 and row 42. The cast cuts toward zero,
                // so -0.4 still lands in column 0, and enemyMaskHit has to agree on such edge
                // points for the sum to cancel.
                const int column = static_cast<int>(dx * cosA - dy * sinA + static_cast<float>(frame.width / 2));
                const int row = static_cast<int>(dy * cosA + dx * sinA + static_cast<float>(frame.height / 2));
                // Both bounds are needed before indexing: a column past the width would otherwise
                // read from a neighbouring row.
                if (column >= 0 && column < frame.width && row >= 0 && row < frame.height)
                    hits -= frame.bytes[static_cast<std::size_t>(row * frame.width + column)];
            }
        baseline += seconds(start);
    }
    freeFrameSet(set);
    if (hits != 0)
        _state.SkipWithError("the masks and the bitmaps disagree");
    _state.counters["ratio"] = ours / baseline;
}
BENCHMARK(hitTests)->Unit(benchmark::kMillisecond);

// The level's frames, in a scratch run folder whose "../data" links to the
// generated pictures and holds an empty mask cache.
struct LevelFrames {
    fs::path root;
    // Empty until open() changes the working folder, which tells the destructor whether there is a
    // folder to go back to.
    fs::path previous;
    struct Item {
        int slot;
        int frame;
        std::string path;
        int width;
        int height;
    };
    std::vector<Item> items;

    // Returns false before creating anything when the data is absent. Otherwise it builds the
    // scratch tree, moves into its "run" folder and lists the frames. The move comes before the
    // listing because the pictures are then looked up from that folder.
    bool open()
    {
        const char* given = std::getenv("ZMARA_GAME_DATA");
        // Without the variable, an executable at build/run/bench leads to build/data.
        const fs::path data = given != nullptr ? fs::path(given)
                                               : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
        if (!fs::exists(data / "Sprites/Ennemi/rien0.png"))
            return false;
        // The process id keeps two benches running at once out of each other's folder.
        root = fs::temp_directory_path() / ("zmara_masks_bench_" + std::to_string(::getpid()));
        fs::create_directories(root / "run");
        // A real folder, not a link, so that mask files written there stay in the scratch tree.
        fs::create_directories(root / "data/Sprites/Ennemi/image_binaire");
        // Sprites and Ennemi can't be linked whole, since the cache folder below them would then
        // be the real one. Each level is therefore linked entry by entry, leaving out the branch
        // that leads to the cache.
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "Sprites")
                fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "Sprites"))
            if (entry.path().filename() != "Ennemi")
                fs::create_symlink(entry.path(), root / "data/Sprites" / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "Sprites/Ennemi"))
            if (entry.path().filename() != "image_binaire")
                fs::create_symlink(entry.path(), root / "data/Sprites/Ennemi" / entry.path().filename());
        previous = fs::current_path();
        fs::current_path(root / "run");
        for (const FrameSetEntry& entry : horizontalFrameSetTable())
            for (int frame = 0; frame < entry.count; ++frame) {
                const std::string path = frameSetFramePath(entry.path, entry.count, frame);
                int width = 0, height = 0, channels = 0;
                // Reads the picture's size without decoding its pixels.
                stbi_info(path.c_str(), &width, &height, &channels);
                items.push_back({entry.slot, frame, path, width, height});
            }
        return true;
    }
    // Leaves the scratch folder before deleting it. remove_all deletes the links themselves and
    // not what they point to, so the generated data stays. If open() found no data, both paths are
    // empty and nothing happens.
    ~LevelFrames()
    {
        if (!previous.empty())
            fs::current_path(previous);
        if (!root.empty())
            fs::remove_all(root);
    }
};

void cacheRead(benchmark::State& _state)
{
    LevelFrames level;
    if (!level.open()) {
        _state.SkipWithError("no generated game data (see the file's header)");
        return;
    }
    // Room for the largest set's frames.
    FrameSet* set = frameSetFromMasks(0, std::vector<std::int32_t>(64, 0), std::vector<std::int32_t>(64, 0),
                                      std::vector<std::vector<std::uint8_t>>(64));
    // Fill the cache once.
    for (const LevelFrames::Item& item : level.items)
        loadPixelMask(item.slot, item.frame, item.width, item.height, item.path.c_str(), set);
    double ours = 0.0, baseline = 0.0;
    // Mask sizes are added and raw file sizes subtracted, so equal totals bring this back to 0.
    std::size_t bytes = 0;
    for (auto _ : _state) {
        Clock::time_point start = Clock::now();
        for (const LevelFrames::Item& item : level.items) {
            loadPixelMask(item.slot, item.frame, item.width, item.height, item.path.c_str(), set);
            // Taken right after the load, because all slots share this one set and a later slot's
            // frame with the same number replaces the mask.
            bytes += set->masks[static_cast<std::size_t>(item.frame)].size();
        }
        ours += seconds(start);
        start = Clock::now();
        for (const LevelFrames::Item& item : level.items) {
            std::ifstream in(maskCachePath(item.slot, item.frame), std::ios::binary);
            const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Four bytes of each file are not counted as mask data: a file of 1504 bytes counts as
            // 1500.
            bytes -= raw.size() - 4;
        }
        baseline += seconds(start);
    }
    freeFrameSet(set);
    if (bytes != 0)
        _state.SkipWithError("the cache and the raw files disagree");
    _state.counters["ratio"] = ours / baseline;
}
// With a fixed count the library needn't rerun the whole function to find one, which would rebuild
// the folder and refill the cache each time.
BENCHMARK(cacheRead)->Unit(benchmark::kMillisecond)->Iterations(5);

void buildFromPictures(benchmark::State& _state)
{
    LevelFrames level;
    if (!level.open()) {
        _state.SkipWithError("no generated game data (see the file's header)");
        return;
    }
    double ours = 0.0, baseline = 0.0;
    long opaque = 0;
    std::vector<std::uint8_t> mask;
    for (auto _ : _state) {
        Clock::time_point start = Clock::now();
        for (const LevelFrames::Item& item : level.items) {
            maskFromImageFile(item.path.c_str(), item.width, item.height, mask);
            // Counting the set bits is part of our time, as the baseline counts its pixels too.
            // Padding bits in the mask must be 0 or the two counts would differ.
            for (std::uint8_t byte : mask)
                opaque += __builtin_popcount(byte);
        }
        ours += seconds(start);
        start = Clock::now();
        for (const LevelFrames::Item& item : level.items) {
            int width = 0, height = 0, channels = 0;
            // Asking for 4 channels puts alpha at i * 4 + 3 whatever the file holds; a picture
            // without alpha comes out as 255.
            unsigned char* pixels = stbi_load(item.path.c_str(), &width, &height, &channels, 4);
            // Alpha 128 counts as opaque and 127 doesn't. The mask builder has to split at the
            // same value for the sum to reach 0.
            for (int i = 0; i < width * height; ++i)
                opaque -= pixels[i * 4 + 3] >= 128 ? 1 : 0;
            stbi_image_free(pixels);
        }
        baseline += seconds(start);
    }
    if (opaque != 0)
        _state.SkipWithError("the masks and the pictures disagree");
    _state.counters["ratio"] = ours / baseline;
}
BENCHMARK(buildFromPictures)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
