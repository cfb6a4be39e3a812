#include "velko/ai/cutscene.h"

namespace velko {

Cutscene::Cutscene() : m_playing(false), m_finished(false), m_actionIndex(0), m_actionCount(0) {}

Cutscene::~Cutscene() = default;

void Cutscene::start()
{
    m_playing = true;
    m_finished = false;
    m_actionIndex = 0;
}

void Cutscene::update(float _dt)
{
    (void)_dt;
    if (!m_playing)
        return;
    if (m_actionIndex >= m_actionCount) {
        m_playing = false;
        m_finished = true;
    }
}

} // namespace velko
