#ifndef VELKO_CORE_EVENT_H
#define VELKO_CORE_EVENT_H

namespace velko {

// An engine event: a type code (120 and up), a data pointer owned by the
// raiser and valid during the delivery, and the raising object.
class Event {
public:
    Event(void* _sender, int _type) : m_type(_type), m_data(nullptr), m_sender(_sender) {}
    Event(void* _sender, int _type, void* _data) : m_type(_type), m_data(_data), m_sender(_sender) {}
    virtual ~Event() = default;

    int getType() const { return m_type; }
    void setType(int _type) { m_type = _type; }
    void* getSender() const { return m_sender; }
    void setData(void* _data) { m_data = _data; }
    void* getData() const { return m_data; }

private:
    int m_type;
    void* m_data;
    void* m_sender;
};

} // namespace velko

#endif
