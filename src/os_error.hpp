#pragma once
// The text of an operating-system error number, as the error report and the
// diagnostic of a failed stream write both show it.

#include <string>

namespace os_error {

// "<the system's description> (os error <code>)".
std::string text(int code);

} // namespace os_error
