/*
 * Turns an error number into readable text that keeps the number.
 */
#include "os_error.hpp"

#include <cstring>

namespace os_error {

std::string text(int code) {
    return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

} // namespace os_error
