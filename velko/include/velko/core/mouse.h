#ifndef VELKO_CORE_MOUSE_H
#define VELKO_CORE_MOUSE_H

#include <map>
#include <set>
#include <string>

#include "velko/core/baseinput.h"
#include "velkp/maths/vector2.h"

namespace velko {

// Mouse button states (as the keyboard's, with a release kept as -1 for one
// frame), the pointer position and the wheel delta.
class Mouse : public BaseInput {
public:
    Mouse();
    Mouse(const Mouse& _other) = delete;
    Mouse& operator=(const Mouse& _other) = delete;
    ~Mouse() override;

    void onWindowEvent(const WindowEvent& _event) override;
    void update() override;
    // Releases every button (the window lost the keyboard focus).
    void reset();

    int getButtonState(int _button) const;
    int getLeftButtonState() const { return getButtonState(0); }
    int getRightButtonState() const { return getButtonState(1); }

    // Window pixels.
    velkp::Vector2<float> getPosition() const { return m_position; }
    velkp::Vector2<float> getMovement() const;
    // The position in the game's current view; flag 0 adds the view's
    // top-left corner, any other flag keeps it relative to that corner.
    velkp::Vector2<float> getViewPosition(int _flag) const;
    // Answers the wheel delta and sets it to 0.
    int takeWheelDelta();

    float getLeftMovement() const;
    float getHorizontalMovement() const;
    float getUpMovement() const;
    float getDownMovement() const;

    static std::string getButtonName(int _code);

private:
    velkp::Vector2<float> convert(float _x, float _y) const;

    std::map<int, int> m_buttons;
    // Released in the poll that pressed them: read as released next frame.
    std::set<int> m_lateReleases;
    velkp::Vector2<float> m_position;
    velkp::Vector2<float> m_previous;
    int m_wheelDelta;
};

} // namespace velko

#endif
