#ifndef VELKO_TESTS_WORLDTESTHELPERS_H
#define VELKO_TESTS_WORLDTESTHELPERS_H

#include "velko/ai/behavior.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/Image.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace worldtest {

// Steers with a fixed vector; counts its steer calls and its deletions.
struct FixedBehavior : velko::Behavior {
    FixedBehavior(const velkp::Vector2<float>& _vector, int* _deleted = nullptr) : vector(_vector), deleted(_deleted) {}
    ~FixedBehavior() override
    {
        if (deleted)
            ++*deleted;
    }
    FixedBehavior* clone() const override { return new FixedBehavior(vector); }
    void steer(velko::Sprite*, velkp::Vector2<float>& _out) override
    {
        ++calls;
        _out = vector;
    }
    void copyFrom(const velko::Behavior&) override {}
    std::string getBehaviorType() const override { return "FixedBehavior"; }

    velkp::Vector2<float> vector;
    int* deleted;
    int calls = 0;
};

// A copy of the world fixtures (maps, scenes, bad files) in a fresh folder,
// which is the working folder while it lives: the fixtures name their files
// relative to it, and pictures the tests draw go there too.
class WorldFolder {
public:
    WorldFolder()
    {
        static int counter = 0;
        m_previous = std::filesystem::current_path();
        m_path = std::filesystem::temp_directory_path() /
                 ("velko_world_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(m_path);
        std::filesystem::copy(std::filesystem::path(ZMARA_TEST_DATA) / "world", m_path,
                              std::filesystem::copy_options::recursive);
        std::filesystem::current_path(m_path);
    }
    ~WorldFolder()
    {
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    WorldFolder(const WorldFolder&) = delete;
    WorldFolder& operator=(const WorldFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// Every texel tells where it is: red the column's low byte, blue 255 from
// column 256 on, green the row.
inline sf::Image coordinatePicture(unsigned _width, unsigned _height)
{
    sf::Image image;
    image.create(_width, _height);
    for (unsigned y = 0; y < _height; ++y)
        for (unsigned x = 0; x < _width; ++x)
            image.setPixel(x, y, sf::Color(x & 0xff, y & 0xff, x >= 256 ? 255 : 0));
    return image;
}

// The texel of a coordinate picture drawn at a pixel, or (-1, -1) where
// nothing was drawn (a transparent pixel).
inline std::pair<int, int> texelAt(const sf::Image& _frame, unsigned _x, unsigned _y)
{
    const sf::Color colour = _frame.getPixel(_x, _y);
    if (colour.a == 0)
        return {-1, -1};
    return {colour.r + (colour.b > 127 ? 256 : 0), colour.g};
}

// Releases the managers that the world's classes bring up.
inline void releaseWorldManagers()
{
    velko::MapManager::destroyInstance();
    velko::ResourceBackgroundQueue::releaseInstance();
    velkp::PhysicManager::destroyInstance();
    velko::SFMLManager::destroyInstance();
    velko::DataManager::releaseInstance();
}

inline std::string readFile(const std::string& _path)
{
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace worldtest

#endif
