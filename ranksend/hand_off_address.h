// The form in which an address is handed to the shell and on to the browser.
#pragma once

#include <string>
#include <string_view>

// Every byte outside printable ASCII (below 0x21 or above 0x7E) written as "%" and two
// uppercase hexadecimal digits; printable bytes pass as they are. A browser would otherwise
// read bytes above 0x7F in whatever encoding it guesses and re-encode spaces and control
// bytes its own way; in this form every byte reaches the server as it was built.
std::string handOffAddress(std::string_view address);
