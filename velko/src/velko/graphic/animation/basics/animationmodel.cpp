#include "velko/graphic/animation/basics/animationmodel.h"

namespace velko {

AnimationModel::AnimationModel() : m_loaded(false) {}

AnimationModel::AnimationModel(const std::string& _path) : m_filePath(_path), m_loaded(false) {}

AnimationModel::~AnimationModel() = default;

AnimationModel* AnimationModel::clone() const
{
    AnimationModel* copy = new AnimationModel();
    copy->m_name = m_name;
    copy->m_filePath = m_filePath;
    copy->m_loaded = m_loaded;
    return copy;
}

} // namespace velko
