#pragma once
// The tracking service's two request addresses, on a base address the caller
// gives (scheme, host and optional port, no trailing slash).

#include <string>
#include <string_view>

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex; a space too,
// so "+" is never ambiguous), so no typed character can end or alter a value
// of a request address or of a form body.
std::string Query_PercentEncode(std::string_view text);

// The company-detection address of a number, and the trace address of a
// company code and a number. The number goes in percent-encoded as the
// window holds it (code page 936); the company code as the service wrote it.
std::string Query_DetectionAddress(std::string_view base, std::string_view number);
std::string Query_TraceAddress(std::string_view base, std::string_view companyCode,
                        std::string_view number);
