#pragma once
// The bytes of couriers/couriers.json as the build embedded them, so that the
// programs need no file beside them.

#include <string_view>

std::string_view CourierData_BuiltInJson();
