#include "velko/graphic/animation/basics/animation.h"

#include <fstream>

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/graphic/animation/basics/animationframe.h"

namespace velko {

Animation::Animation()
    : m_name("DefaultAnimation"), m_loaded(false), m_frameCount(0), m_loops(-1), m_firstIndex(0),
      m_fixedPause(-1.0f)
{
}

Animation::Animation(const std::string& _path)
    : m_filePath(_path), m_loaded(false), m_frameCount(0), m_loops(-1), m_firstIndex(0), m_fixedPause(-1.0f)
{
}

Animation::~Animation()
{
    for (auto& entry : m_frames) {
        delete entry.second;
        entry.second = nullptr;
    }
    m_frames.clear();
}

Animation* Animation::clone() const
{
    Animation* copy = new Animation();
    copy->m_name = m_name;
    copy->m_loops = m_loops;
    copy->m_fixedPause = m_fixedPause;
    for (const auto& entry : m_frames)
        copy->addFrame(entry.first, entry.second->clone());
    copy->m_loaded = m_loaded;
    return copy;
}

bool Animation::addFrame(int _index, AnimationFrame* _frame)
{
    if (!_frame)
        return false;
    if (m_fixedPause > 0.0f)
        _frame->setPause(m_fixedPause);
    if (!m_frames.emplace(_index, _frame).second)
        return false;
    ++m_frameCount;
    m_firstIndex = m_frames.begin()->first;
    m_loaded = true;
    return true;
}

AnimationFrame* Animation::getFrame(int _index) const
{
    auto found = m_frames.find(_index);
    return found == m_frames.end() ? nullptr : found->second;
}

std::string readAnimationName(std::string _path)
{
    std::ifstream in(_path.c_str());
    if (!in.is_open()) {
        in.clear();
        in.open((_path + "/infoAnim").c_str());
    }
    if (!in.is_open()) {
        tools::logWarning("Unable to load animation file %s\n", _path.c_str());
        return std::string();
    }
    std::string line;
    tools::readLine(in, line);
    tools::trim(line);
    if (line.find("Animation") == std::string::npos)
        return std::string();
    std::string::size_type blank = line.find(' ');
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

} // namespace velko
