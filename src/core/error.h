#pragma once
// The one base of every error the system raises: a user message and, where
// known, the class and operation that raised it.

#include <stdexcept>
#include <string>

namespace orlun {

class error : public std::runtime_error {
public:
    explicit error(const std::string& userMessage, std::string className = {}, std::string operation = {})
        : std::runtime_error(userMessage), className_(std::move(className)), operation_(std::move(operation)) {}

    std::string userMessage() const { return what(); }
    const std::string& className() const { return className_; }
    const std::string& operation() const { return operation_; }

private:
    std::string className_;
    std::string operation_;
};

} // namespace orlun
