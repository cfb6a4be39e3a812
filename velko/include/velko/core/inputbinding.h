#ifndef VELKO_CORE_INPUTBINDING_H
#define VELKO_CORE_INPUTBINDING_H

#include <string>

namespace velko {

// An action bound to one key of one device. Device kinds: 1 mouse,
// 2 keyboard, 3 joystick. The device id is the index of a mouse or a
// keyboard, or a joystick's id.
class InputBinding {
public:
    enum Device { MouseDevice = 1, KeyboardDevice = 2, JoystickDevice = 3 };

    InputBinding() : m_action(0), m_device(KeyboardDevice), m_deviceId(0), m_key(0) {}
    InputBinding(int _action, int _device, int _deviceId, int _key)
        : m_action(_action), m_device(_device), m_deviceId(_deviceId), m_key(_key)
    {
    }

    int getAction() const { return m_action; }
    void setAction(int _action) { m_action = _action; }
    int getDevice() const { return m_device; }
    void setDevice(int _device) { m_device = _device; }
    int getDeviceId() const { return m_deviceId; }
    void setDeviceId(int _deviceId) { m_deviceId = _deviceId; }
    int getKey() const { return m_key; }
    void setKey(int _key) { m_key = _key; }

    // The display name of the key for its device kind; "No Key" for an
    // unknown kind.
    std::string getKeyName() const;

private:
    int m_action;
    int m_device;
    int m_deviceId;
    int m_key;
};

} // namespace velko

#endif
