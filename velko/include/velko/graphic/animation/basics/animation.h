#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATION_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATION_H

#include <cstdint>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "utils/scriptable.h"
#include "velko/resources/resource.h"

namespace velko {

class AnimationFrame;

// A frame animation: owned frames by index, a name, a loop count and an
// optional pause forced on every frame added.
class Animation : public tools::Scriptable, public Resource {
public:
    // Named "DefaultAnimation", endless, not loaded.
    Animation();
    // Reads the ".anm" file (or the folder's "infoAnim" file) at _path.
    explicit Animation(const std::string& _path);
    // Reads the animation file opened as _opened (_path or its folder's
    // "infoAnim" file) from _in.
    Animation(const std::string& _path, std::istream& _in, const std::string& _opened);
    Animation(const Animation& _other) = delete;
    Animation& operator=(const Animation& _other) = delete;
    // Deletes every frame in index order.
    ~Animation() override;

    // Same name, loops, counts and frames (each frame copied with its kind
    // and cell); no path.
    Animation* clone() const override;
    void endLoad() override;
    // The block, or "AnimationFromFile <path>" for an animation read from a file.
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    // "Animation" sets the name; other keys are dropped.
    void setParameter(const std::string& _key, const std::string& _value) override;

    bool loadAnimationFile(const std::string& _path);
    // Reads the blocks of an animation file opened as _opened from _in.
    void readAnimationFile(std::istream& _in, const std::string& _opened);
    // Main thread: the frames a deferring thread read (files named, no
    // image) take their images and sheet cells.
    void loadDeferredFrames();
    bool saveAnimationFile(const std::string& _path) const;

    // Inserts the frame when its index is free and keeps the frames in range
    // (a refused frame stays the caller's); a fixed pause above 0 is forced
    // on the frame either way.
    bool addFrame(int _index, AnimationFrame* _frame);
    // Loads a plain frame from _file and adds it under the frame count.
    bool addFrameFromFile(const std::string& _file, float _pause, int _red, int _green, int _blue);
    bool removeFrame(int _index);
    bool removeFrame(const AnimationFrame* _frame);
    // Replaces every frame by copies of the given ones.
    void setFrames(const std::map<int, AnimationFrame*>& _frames, bool _flag = false);
    void setFrames(AnimationFrame* const* _frames, int _count, bool _flag = false);
    // The frame, or null with a warning.
    AnimationFrame* getFrame(int _index) const;
    ResourcePtr getFrameImage(int _index) const;
    // Whole milliseconds, 0 for an absent index.
    std::int32_t getFramePause(int _index) const;
    int getFrameWidth(int _index) const;
    int getFrameHeight(int _index) const;
    std::string getFrameFile(int _index) const;
    const std::map<int, AnimationFrame*>& getFrames() const { return m_frames; }

    std::string getName() const { return m_name; }
    void setName(const std::string& _name) { m_name = _name; }
    std::string getFilePath() const { return m_path; }
    std::string getDirectory() const { return m_directory; }
    void setDirectory(const std::string& _directory) { m_directory = _directory; }
    bool isLoaded() const { return m_loaded; }
    bool isEmpty() const { return m_frameCount == 0; }
    int getFrameCount() const { return m_frameCount; }
    int getLoops() const { return m_loops; }
    void setLoops(int _loops) { m_loops = _loops; }
    float getFixedPause() const { return m_fixedPause; }
    void setFixedPause(float _pause) { m_fixedPause = _pause; }
    int getFirstFrame() const { return m_firstIndex; }
    int getFirstIndex() const { return m_firstIndex; }
    int getLastFrame() const;

    // Frame numbers stay in range when every one from the first to the last,
    // and one beyond each end, is an int: the first above the least int, the
    // count not negative, the last below the largest int.
    static bool isInRange(long long _first, long long _count);

private:
    friend std::istream& parseAnimationBody(std::istream& _in, Animation& _animation);
    void deleteFrames();

    std::map<int, AnimationFrame*> m_frames;
    std::string m_name;
    std::string m_path;
    std::string m_directory;
    bool m_loaded;
    int m_frameCount;
    int m_loops;
    int m_firstIndex;
    float m_fixedPause;
    // Missing frames already reported: one line each, not one per advance.
    mutable std::set<int> m_reportedMissing;
    mutable std::mutex m_reportMutex;
    // Frames read on a deferring thread, waiting for their images: their
    // indices, the folder their files are in and the sheet's grid.
    std::vector<int> m_deferredFrames;
    std::string m_deferredDirectory;
    int m_deferredColumns = 0;
    int m_deferredRows = 0;
};

// Reads an animation body, from after its "{" up to its closing "}" (or
// the end of the input).
std::istream& parseAnimationBody(std::istream& _in, Animation& _animation);
// Writes the body without its braces; nothing for an animation without frames.
std::ostream& writeAnimationBody(std::ostream& _out, const Animation& _animation);

// Reads _path whole, else _path + "/infoAnim", into _in; the path read, or
// empty. A file that is there but cannot be read to its end (or is larger
// than tools::kMaxTextFile) leaves its path and why in _refused, for the
// caller's one line (else it stays empty).
std::string openAnimationFile(const std::string& _path, std::istringstream& _in, std::string& _refused);

// The name on the first line of an animation file (or of the "infoAnim"
// file of a folder) when that line holds "Animation"; otherwise empty.
std::string readAnimationName(std::string _path);

} // namespace velko

#endif
