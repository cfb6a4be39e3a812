/*
 * Each exception carries its complete text in m_message, built once during construction, so what()
 * only hands out a pointer. The formatting constructors start from an empty base and assign the
 * message last.
 */
#include "utils/exception.h"

#include <cstdint>
#include <sstream>

namespace tools {

Exception::Exception(const std::string& _message) : std::exception(), m_message(_message) {}

Exception::~Exception() = default;

// The pointer belongs to m_message: it is valid only while the exception lives.
const char* Exception::what() const noexcept
{
    return m_message.c_str();
}

AssertException::AssertException(const std::string& _file, int _line, const std::string& _message)
{
    std::ostringstream out;
    out << _message << "\n\n" << _file << " (" << _line << ")";
    m_message = out.str();
}

BadDelete::BadDelete(const void* _address, const std::string& _file, int _line, bool _newArray)
{
    std::ostringstream out;
    out << "Anomaly " << (_newArray ? "new[] / delete" : "new / delete[]") << " detected"
        << "\n\n"
        << "Address : 0x" << std::hex << reinterpret_cast<std::uintptr_t>(_address) << std::dec << "\n"
        << "Source file : " << _file << " (" << _line << ")";
    m_message = out.str();
}

LoadingFailed::LoadingFailed(const std::string& _name, const std::string& _reason)
{
    std::ostringstream out;
    out << "Error while loading of " << _name << "\n\n" << _reason;
    m_message = out.str();
}

OutOfMemory::OutOfMemory(const std::string& _message) : Exception(_message) {}

} // namespace tools
