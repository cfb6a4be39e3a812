// Feeds arbitrary text to the animation readers (".anm" files and animation
// atlases) through the data manager, then plays what was read: a few hundred
// cursor updates with large frame times, in both directions, at several
// speeds and over a range of frames. No input may crash, hang or leak,
// whatever frame count or frame numbers it declares. Frame files are read
// from a scratch folder that holds one small image, "p.png". Needs a display.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Context.hpp>

#include "utils/loghook.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/resources/datamanager.h"

#include "fuzzscratch.h"

namespace {

fuzzscratch::Folder& scratch()
{
    static fuzzscratch::Folder s_scratch("velko_animation_fuzz_", true, true);
    return s_scratch;
}

// Plays the animation with the playing settings taken from _seed.
void play(velko::Animation* _animation, std::uint8_t _seed)
{
    velko::AnimationCursor cursor(_animation);
    cursor.setReverse((_seed & 1) != 0);
    const float speeds[] = {1.0f, 4.0f, -1.0f, 0.25f};
    cursor.setSpeed(speeds[(_seed >> 1) & 3]);
    const int first = _animation->getFirstFrame();
    const int last = _animation->getLastFrame();
    // One frame in from each end, when there are two ends.
    if ((_seed & 8) && first < last) {
        cursor.setStartFrame(first + 1);
        cursor.setEndFrame(last - 1);
    }
    cursor.restart();
    const float frameTimes[] = {16.0f, 1000.0f, 1.0e7f, 3.0e38f};
    for (int update = 0; update < 300; ++update) {
        cursor.advance(frameTimes[(update + (_seed >> 4)) & 3]);
        cursor.getCurrentImage();
        cursor.isFinished();
        if (update % 100 == 99)
            cursor.rewind();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&fuzzscratch::silent);
    fuzzscratch::Folder& place = scratch();
    const std::string path = (place.folder / "walk.anm").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
    }

    velko::DataManager* manager = velko::DataManager::getInstance();
    if (manager->loadAnimation(path, "fuzz")) {
        for (const auto& [name, animation] : manager->getAnimations("fuzz")) {
            if (!animation->isLoaded())
                continue;
            play(animation, _size > 0 ? _data[_size - 1] : 0);
            std::ostringstream out;
            animation->write(out);
            velko::writeAnimationBody(out, *animation);
        }
    }
    manager->unloadAnimation(path);
    manager->deleteUnloadedResources();
    velko::DataManager::releaseInstance();
    tools::getLogHook().setPrintFunction(nullptr);
    return 0;
}
