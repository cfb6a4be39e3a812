/*
 * Error types sharing one base that holds the message text, so a handler for Exception or
 * std::exception catches them all; derived types differ in constructor arguments and add no
 * fields.
 */
#ifndef TOOLS_UTILS_EXCEPTION_H
#define TOOLS_UTILS_EXCEPTION_H

#include <exception>
#include <string>

namespace tools {

// Standard exception carrying a composed message.
class Exception : public std::exception {
public:
    explicit Exception(const std::string& _message = std::string());
    ~Exception() override;

    const char* what() const noexcept override;

protected:
    // Protected, so a derived constructor can still set the text after the base starts with its
    // empty default.
    std::string m_message;
};

class AssertException : public Exception {
public:
    AssertException(const std::string& _file, int _line, const std::string& _message);
};

class BadDelete : public Exception {
public:
    BadDelete(const void* _address, const std::string& _file, int _line, bool _newArray);
};

class LoadingFailed : public Exception {
public:
    LoadingFailed(const std::string& _name, const std::string& _reason);
};

class OutOfMemory : public Exception {
public:
    explicit OutOfMemory(const std::string& _message);
};

} // namespace tools

#endif
