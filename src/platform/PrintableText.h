#pragma once

#include <string>
#include <string_view>

namespace keyloom::platform {

// The text with every byte outside printable ASCII (control characters,
// DEL, and every byte of 0x80 and above) shown as '?': what others wrote,
// quoted back on a terminal, can neither steer it nor pass for text of
// keyloom's own.
std::string PrintableText(std::string_view text);

}  // namespace keyloom::platform
