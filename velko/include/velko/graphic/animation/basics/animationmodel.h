#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONMODEL_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONMODEL_H

#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "utils/scriptable.h"
#include "velko/resources/resource.h"

namespace velko {

class Animation;

// Sets of animation names by key (a role such as walking or idling), read
// from a model file or from an "AnimationModel" script block.
class AnimationModel : public tools::Scriptable, public Resource {
public:
    typedef std::map<std::string, std::set<std::string>> AnimationMap;

    AnimationModel();
    // Reads the model file at _path.
    explicit AnimationModel(const std::string& _path);
    AnimationModel(const AnimationModel& _other);
    AnimationModel& operator=(const AnimationModel& _other) = delete;
    ~AnimationModel() override;

    AnimationModel* clone() const override;
    // A model has no written form.
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    // "AnimationModel" names the model; any other key adds the value's words.
    void setParameter(const std::string& _key, const std::string& _value) override;

    // True when the file could be opened; also stored as the loaded flag.
    bool loadAnimationModelFile(const std::string& _path);

    // A copy of the key's set; empty for an absent key.
    std::set<std::string> getAnimationNames(const std::string& _key) const;
    bool addAnimation(const std::string& _key, const Animation* _animation);
    bool addAnimationName(const std::string& _key, const std::string& _name);
    bool removeAnimationName(const std::string& _key, const std::string& _name);
    // The set of the first key; the map must not be empty.
    const std::set<std::string>& getFirstAnimationNames() const;
    const AnimationMap& getAnimationMap() const { return m_animations; }

    std::string getName() const { return m_name; }
    void setName(const std::string& _name) { m_name = _name; }
    int getNameCount() const { return m_nameCount; }
    bool isLoaded() const { return m_loaded; }
    bool isEmpty() const { return m_nameCount == 0; }

private:
    friend std::istream& parseAnimationModelBody(std::istream& _in, AnimationModel& _model);
    // Adds the space-separated words of _names to _key's set.
    void addNames(const std::string& _key, const std::string& _names);

    AnimationMap m_animations;
    std::string m_name;
    int m_nameCount;
    bool m_loaded;
};

// Reads one model body, from the line after its "{" up to its "}" line
// (or the end of the input).
std::istream& parseAnimationModelBody(std::istream& _in, AnimationModel& _model);

} // namespace velko

#endif
