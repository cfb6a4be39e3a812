#ifndef VELKO_TESTS_WORLDTESTHELPERS_H
#define VELKO_TESTS_WORLDTESTHELPERS_H

#include "velko/ai/behavior.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"
#include "velkp/physics/physicmanager.h"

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
