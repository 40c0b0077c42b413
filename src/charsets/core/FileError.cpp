/*
 * Composes error messages directly as std::string, copying the path's bytes unchanged, whereas the
 * header's inline helpers go through QString.
 */
#include "charsets/core/FileError.h"

#include <system_error>

namespace qf::charsets {

std::string OpenErrorText(std::string_view path, std::string_view reason)
{
    return "Unable to open file \"" + std::string(path) + "\": " + std::string(reason);
}

std::string CreateErrorText(std::string_view path, std::string_view reason)
{
    return "Unable to create file \"" + std::string(path) + "\": " + std::string(reason);
}

std::string SystemErrorText(int errorNumber)
{
    // The generic category reads the number as an errno value.
    return std::error_code(errorNumber, std::generic_category()).message();
}

}  // namespace qf::charsets
