#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATION_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATION_H

#include <map>
#include <string>

#include "utils/scriptable.h"
#include "velko/resources/resource.h"

namespace velko {

class AnimationFrame;

// A frame animation: owned frames by frame number, a name, a loop count
// and an optional pause forced on every frame.
class Animation : public tools::Scriptable, public Resource {
public:
    Animation();
    // Stores the path; the animation stays unloaded until its file is read.
    explicit Animation(const std::string& _path);
    Animation(const Animation& _other) = delete;
    Animation& operator=(const Animation& _other) = delete;
    // Deletes every frame in frame-number order.
    ~Animation() override;

    Animation* clone() const override;

    bool isLoaded() const { return m_loaded; }
    std::string getName() const { return m_name; }
    void setName(const std::string& _name) { m_name = _name; }
    std::string getFilePath() const { return m_filePath; }
    int getLoops() const { return m_loops; }
    void setLoops(int _loops) { m_loops = _loops; }
    float getFixedPause() const { return m_fixedPause; }
    void setFixedPause(float _pause) { m_fixedPause = _pause; }
    int getFrameCount() const { return m_frameCount; }
    int getFirstIndex() const { return m_firstIndex; }

    // Inserts the frame when its number is free (a refused frame stays the
    // caller's); a fixed pause above 0 is forced on the frame either way.
    bool addFrame(int _index, AnimationFrame* _frame);
    AnimationFrame* getFrame(int _index) const;
    const std::map<int, AnimationFrame*>& getFrames() const { return m_frames; }

private:
    std::map<int, AnimationFrame*> m_frames;
    std::string m_name;
    std::string m_filePath;
    bool m_loaded;
    int m_frameCount;
    int m_loops;
    int m_firstIndex;
    float m_fixedPause;
};

// The name on the first line of an animation file (or of the "infoAnim"
// file of a folder) when that line holds "Animation"; otherwise empty.
std::string readAnimationName(std::string _path);

} // namespace velko

#endif
