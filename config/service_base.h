#pragma once
// A service's base address as a settings file may give it: "http://" or
// "https://", a host name or address, an optional port, and no path, query
// or user name. The host takes the characters the web layer sends as they
// are (letters, digits, ".", "-", "_").

#include <optional>
#include <string>
#include <string_view>

// The address without a trailing "/", or nullopt when it is not one.
std::optional<std::string> Config_ServiceBase(std::string_view text);
