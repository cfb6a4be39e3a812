/*
 * Maps keys to sets of animation names and fills that map from a text file, a stream or single
 * script parameters. loadAnimationModelFile finds the header line and the opening brace, then
 * hands the same stream to parseAnimationModelBody, which passes each line's key and names to
 * addNames. Only names are stored, not the animations themselves.
 */
#include "velko/graphic/animation/basics/animationmodel.h"

#include <cstdio>
#include <sstream>

#include "platform/filesystem.h"
#include "utils/fileutils.h"
#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/graphic/animation/basics/animation.h"

namespace velko {

AnimationModel::AnimationModel() : m_nameCount(0), m_loaded(false) {}

AnimationModel::AnimationModel(const std::string& _path) : AnimationModel()
{
    loadAnimationModelFile(_path);
}

AnimationModel::AnimationModel(const AnimationModel& _other)
    : tools::Scriptable(_other), Resource(_other.getName(), _other.getPath()), m_animations(_other.m_animations),
      m_name(_other.m_name), m_nameCount(_other.m_nameCount), m_loaded(_other.m_loaded)
{
    // The Resource base is built from name and path alone, so this flag is carried over
    // separately.
    setBackgroundLoaded(_other.isBackgroundLoaded());
}

AnimationModel::~AnimationModel() = default;

AnimationModel* AnimationModel::clone() const
{
    return new AnimationModel(*this);
}

std::ostream& AnimationModel::write(std::ostream& _out) const
{
    return _out;
}

std::istream& AnimationModel::read(std::istream& _in)
{
    // The opening brace must already be consumed, since the parser starts with the body lines.
    return parseAnimationModelBody(_in, *this);
}

// Only a space separates names, so a tab inside a word stays part of it, while one at either end
// is trimmed: "walk  run\t idle" gives walk, run and idle.
void AnimationModel::addNames(const std::string& _key, const std::string& _names)
{
    // Names are cut at spaces and trimmed of any whitespace, in one pass.
    std::set<std::string>* names = nullptr;
    std::string::size_type start = 0;
    for (;;) {
        while (start < _names.size() && tools::isBlank(_names[start]))
            ++start;
        const std::string::size_type blank = _names.find(' ', start);
        std::string::size_type end = blank == std::string::npos ? _names.size() : blank;
        while (end > start && tools::isBlank(_names[end - 1]))
            --end;
        if (end > start) {
            // The key is created with the first real name, so a blank list leaves no empty entry
            // behind.
            if (!names)
                names = &m_animations[_key];
            names->emplace(_names, start, end - start);
            ++m_nameCount;
        }
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
}

void AnimationModel::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "AnimationModel") {
        std::printf("Create AnimationModel %s\n", _value.c_str());
        std::fflush(stdout);
        m_name = _value;
    } else if (!_key.empty()) {
        addNames(_key, _value);
    }
}

bool AnimationModel::loadAnimationModelFile(const std::string& _path)
{
    // Read whole first: only a regular file, opened without waiting.
    std::string text;
    std::string reason;
    const platform::FileRead read = tools::readTextFile(_path, text, &reason);
    if (read != platform::FileRead::Read) {
        // A missing file is reported only through the return value; other failures are also
        // logged.
        if (read != platform::FileRead::Missing)
            tools::logWarning("Unable to load animation model %s : %s\n", _path.c_str(), reason.c_str());
        m_loaded = false;
        return false;
    }
    std::istringstream in(std::move(text));
    int lineNumber = 0;
    std::string line;
    while (in.good()) {
        line.clear();
        if (!std::getline(in, line))
            break;
        std::string::size_type comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        // The name is whatever follows the first space of the header line, and the brace is
        // expected as the next word after that line. With several blocks in one file, the names
        // add up and the last model name stays.
        if (line.find("AnimationModel") != std::string::npos) {
            tools::trim(line);
            const std::string::size_type blank = line.find(' ');
            std::string name = blank == std::string::npos ? std::string() : line.substr(blank + 1);
            m_name = tools::trim(name);
            std::string brace;
            if (in >> brace && brace == "{") {
                // The rest of the brace's line is not a body line.
                std::string rest;
                std::getline(in, rest);
                parseAnimationModelBody(in, *this);
            } else {
                std::printf("Error while parsing AnimationModel, missing { at %i in %s\n", lineNumber, _path.c_str());
                std::fflush(stdout);
            }
        }
        ++lineNumber;
    }
    // Set even when no header was found, so true means that the file could be read, not that it
    // held names.
    m_loaded = true;
    return true;
}

// Each body line is a key, a space and a list of names: "walk hero_a hero_b" adds hero_a and
// hero_b under walk. A line starting with } ends the block, and a line without a space is skipped.
std::istream& parseAnimationModelBody(std::istream& _in, AnimationModel& _model)
{
    std::string line;
    bool closed = false;
    while (std::getline(_in, line)) {
        std::string::size_type comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        tools::trim(line);
        if (!line.empty() && line[0] == '}') {
            closed = true;
            break;
        }
        const std::string::size_type blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        std::string key = line.substr(0, blank);
        tools::trim(key);
        _model.addNames(key, line.substr(blank + 1));
    }
    // Running out of input still marks the model as loaded, with the names gathered so far.
    if (!closed)
        tools::logError("AnimationModel %s: the input ends inside its block, the names read are kept\n",
                        _model.m_name.c_str());
    _model.m_loaded = true;
    return _in;
}

std::set<std::string> AnimationModel::getAnimationNames(const std::string& _key) const
{
    // Uses find rather than the index operator, so asking for an unknown key does not create it.
    auto found = m_animations.find(_key);
    return found == m_animations.end() ? std::set<std::string>() : found->second;
}

bool AnimationModel::addAnimation(const std::string& _key, const Animation* _animation)
{
    if (!_animation)
        return false;
    // False also when the name is already listed under this key.
    return m_animations[_key].insert(_animation->getName()).second;
}

bool AnimationModel::addAnimationName(const std::string& _key, const std::string& _name)
{
    if (_name.empty())
        return false;
    return m_animations[_key].insert(_name).second;
}

bool AnimationModel::removeAnimationName(const std::string& _key, const std::string& _name)
{
    auto found = m_animations.find(_key);
    if (found == m_animations.end())
        return false;
    if (found->second.erase(_name) > 0) {
        --m_nameCount;
        return true;
    }
    if (found->second.empty())
        m_animations.erase(found);
    return false;
}

// Needs at least one key in the map. The reference points into the model, so it lasts only as long
// as that entry.
const std::set<std::string>& AnimationModel::getFirstAnimationNames() const
{
    return m_animations.begin()->second;
}

} // namespace velko
