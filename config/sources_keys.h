#pragma once
// The keys of the sources file, shared by its reader and its writer.

#include <string_view>

namespace sources_keys {
inline constexpr std::string_view Order = "order";
inline constexpr std::string_view Base = "base";
inline constexpr std::string_view Session = "session";              // kuaidi100
inline constexpr std::string_view BusinessId = "business-id";       // kdniao
inline constexpr std::string_view AppKey = "app-key";               // kdniao
inline constexpr std::string_view RequestType = "request-type";     // kdniao
inline constexpr std::string_view Customer = "customer";            // kuaidi100-official
inline constexpr std::string_view Key = "key";                      // kuaidi100-official
}  // namespace sources_keys

// 快递鸟's instant query takes these two request types.
inline bool Sources_IsRequestType(long long type) { return type == 8001 || type == 1002; }
