#ifndef VELKO_CORE_JOYSTICK_H
#define VELKO_CORE_JOYSTICK_H

#include <map>
#include <set>
#include <string>

#include "velko/core/baseinput.h"
#include "velkp/maths/vector2.h"

namespace velko {

// A gamepad's key states. Keys 0 to 31 are buttons, 32 + axis the axis
// pushed below -25 and 40 + axis the axis pushed above +25. The input
// manager hands it the joystick events of its id.
class Joystick : public BaseInput {
public:
    explicit Joystick(int _id);

    void onWindowEvent(const WindowEvent& _event) override;
    // A move event as the platform reports it, recorded in the layout the
    // game expects: every axis 0 at rest, both triggers on Z (left towards
    // +100, right towards -100), the right stick on U (across) and R (up
    // and down), the D-pad's vertical hat +100 up. On Linux the triggers
    // come on Z and R resting at -100, the right stick's vertical on V and
    // the hat with up at -100.
    void onPlatformMove(const WindowEvent& _event);
    void update() override;

    int getKeyState(int _key) const;
    // The last recorded position of the axis, 0 before any.
    float getAxis(int _axis) const { return recordedAxis(_axis); }
    int getId() const { return m_id; }
    unsigned getButtonCount() const;
    bool hasAxis(int _axis) const;
    // The live position reported by the media library.
    float getAxisPosition(int _axis) const;
    // The recorded positions of axes U and R, normalised.
    velkp::Vector2<float> getDirectionUR() const;

    static std::string getKeyName(int _key);
    static const std::string& getAxisName(int _axis);

private:
    float recordedAxis(int _axis) const;

    std::map<int, int> m_keys;
    // Released in the poll that pressed them: read as released next frame.
    std::set<int> m_lateReleases;
    std::map<int, float> m_axes;
    int m_id;
    // Platform positions of the two triggers.
    float m_leftTrigger;
    float m_rightTrigger;
};

} // namespace velko

#endif
