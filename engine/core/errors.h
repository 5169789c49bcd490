#pragma once
// Errors that a few game classes raise on purpose (the records' range checks). Everything
// else in the engine and the game logs and returns a safe value instead of throwing.

#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

/// An argument outside its allowed range: which parameter, what it was, and why not.
class ArgumentOutOfRangeError : public std::out_of_range {
public:
    ArgumentOutOfRangeError(std::string paramName, std::optional<long long> actualValue, std::string message)
        : std::out_of_range(Compose(paramName, actualValue, message)),
          paramName_(std::move(paramName)),
          actualValue_(actualValue),
          message_(std::move(message)) {}

    const std::string& ParamName() const { return paramName_; }
    const std::optional<long long>& ActualValue() const { return actualValue_; }
    /// The message alone (what() adds the parameter and the value).
    const std::string& Message() const { return message_; }

private:
    static std::string Compose(const std::string& param, const std::optional<long long>& value,
                               const std::string& message) {
        std::string text = message.empty() ? "Specified argument was out of the range of valid values." : message;
        text += "\nParameter name: " + param;
        if (value) text += "\nActual value was " + std::to_string(*value) + ".";
        return text;
    }

    std::string paramName_;
    std::optional<long long> actualValue_;
    std::string message_;
};

}  // namespace engine
