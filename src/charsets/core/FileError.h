#pragma once
// The error a file operation raises: its message is the whole text shown to the user, already filled
// with the path and the system's error text, e.g. Unable to open file "a.html": Permission denied.

#include <stdexcept>
#include <string>
#include <string_view>

namespace qf::charsets {

class FileError : public std::runtime_error {
public:
    FileError(std::string path, const std::string &message)
        : std::runtime_error(message), m_path(std::move(path)) {}
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// "Unable to open file "<path>": <reason>" and "Unable to create file "<path>": <reason>".
std::string OpenErrorText(std::string_view path, std::string_view reason);
std::string CreateErrorText(std::string_view path, std::string_view reason);
// The system's text for an errno value ("No such file or directory").
std::string SystemErrorText(int errorNumber);
// Shown for a FIFO, socket or device where a file was expected.
inline constexpr std::string_view kNotRegularText = "Not a regular file";

}  // namespace qf::charsets
