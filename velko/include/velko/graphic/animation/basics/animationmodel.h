#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONMODEL_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONMODEL_H

#include <string>

#include "utils/scriptable.h"
#include "velko/resources/resource.h"

namespace velko {

// Named lists of animation names, read from a model file.
class AnimationModel : public tools::Scriptable, public Resource {
public:
    AnimationModel();
    // Stores the path; the model stays unloaded until its file is read.
    explicit AnimationModel(const std::string& _path);
    AnimationModel(const AnimationModel& _other) = delete;
    AnimationModel& operator=(const AnimationModel& _other) = delete;
    ~AnimationModel() override;

    AnimationModel* clone() const override;

    bool isLoaded() const { return m_loaded; }
    std::string getName() const { return m_name; }
    void setName(const std::string& _name) { m_name = _name; }

private:
    std::string m_name;
    std::string m_filePath;
    bool m_loaded;
};

} // namespace velko

#endif
