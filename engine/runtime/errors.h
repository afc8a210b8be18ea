// The runtime's error family. Game code throws these for null handles, missing keys, bad
// indices, bad numbers and failed reads; the player loop catches whatever escapes a lifecycle
// call, a coroutine step, an Invoke, a message or an event handler and logs it (see
// engine/script).
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    const char* Message() const noexcept { return what(); }
    // The error's class name, as logs show it.
    virtual const char* TypeName() const noexcept { return "Error"; }
};

#define BW_DECLARE_ERROR(Name)                                                   \
    class Name : public Error {                                                  \
    public:                                                                      \
        explicit Name(const std::string& message = #Name) : Error(message) {}    \
        const char* TypeName() const noexcept override { return #Name; }         \
    };

BW_DECLARE_ERROR(NullReferenceError)
BW_DECLARE_ERROR(KeyNotFoundError)
BW_DECLARE_ERROR(IndexOutOfRangeError)
BW_DECLARE_ERROR(ArgumentOutOfRangeError)
BW_DECLARE_ERROR(ArgumentError)
BW_DECLARE_ERROR(DuplicateKeyError)
BW_DECLARE_ERROR(InvalidCastError)
BW_DECLARE_ERROR(FormatError)
BW_DECLARE_ERROR(InvalidOperationError)

#undef BW_DECLARE_ERROR

// A number text that is well formed but outside the range of the type asked for. It is a kind
// of FormatError, so code that catches malformed numbers also catches these.
class OverflowError : public FormatError {
public:
    explicit OverflowError(const std::string& message = "OverflowError") : FormatError(message) {}
    const char* TypeName() const noexcept override { return "OverflowError"; }
};

enum class IoErrorKind { General, EndOfStream };

class IoError : public Error {
public:
    explicit IoError(const std::string& message = "IoError", IoErrorKind kind = IoErrorKind::General)
        : Error(message), kind_(kind) {}
    IoErrorKind Kind() const noexcept { return kind_; }
    bool IsEndOfStream() const noexcept { return kind_ == IoErrorKind::EndOfStream; }
    const char* TypeName() const noexcept override { return "IoError"; }

private:
    IoErrorKind kind_;
};

}  // namespace engine
