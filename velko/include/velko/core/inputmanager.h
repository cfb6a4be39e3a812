#ifndef VELKO_CORE_INPUTMANAGER_H
#define VELKO_CORE_INPUTMANAGER_H

#include <map>
#include <vector>

#include "velko/core/eventobserver.h"
#include "velko/core/inputbinding.h"

class TiXmlNode;

namespace velko {

class Joystick;
class Keyboard;
class Mouse;

// Owns the input devices, advances them once per frame, follows gamepads
// as they come and go, and keeps the action bindings.
class InputManager : public EventObserver {
public:
    static InputManager* getInstance();
    static void destroyInstance();

    // One keyboard, one mouse, a joystick per connected gamepad, and the
    // manager's own event registrations.
    void init();
    int addKeyboard();
    int addMouse();
    Keyboard* getKeyboard(unsigned _index) const;
    Mouse* getMouse(unsigned _index) const;
    Joystick* getJoystick(int _id) const;

    // Advances every device; releases keyboards and mice while the game
    // window does not have the keyboard focus.
    void update();

    InputBinding* insertBinding(InputBinding _binding);
    bool setBinding(InputBinding _binding, bool _create);
    InputBinding* getBinding(int _action);
    void removeBinding(int _action);
    // The state of the bound key, -1 when it cannot be read.
    int getActionState(int _action) const;

    // Binds the next key, button or stick movement to the action.
    void startCapture(int _action);
    bool isCapturing() const { return m_capturing; }

    // The element "keys" of the engine configuration.
    void writeBindings(TiXmlNode* _parent) const;
    void readBindings(TiXmlNode* _parent);

    void onWindowEvent(const WindowEvent& _event) override;

private:
    InputManager();
    ~InputManager() override;
    InputManager(const InputManager& _other) = delete;
    InputManager& operator=(const InputManager& _other) = delete;

    bool hasFocus() const;
    void capture(const WindowEvent& _event);

    static InputManager* s_instance;
    std::vector<Keyboard*> m_keyboards;
    std::vector<Mouse*> m_mice;
    std::map<int, Joystick*> m_joysticks;
    std::map<int, InputBinding> m_bindings;
    bool m_capturing;
    int m_captureAction;
    bool m_registered;
};

} // namespace velko

#endif
