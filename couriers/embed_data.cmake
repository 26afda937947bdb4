# Writes OUTPUT, a C++ source whose CourierData_BuiltInJson() returns the
# bytes of INPUT. Run as `cmake -DINPUT=... -DOUTPUT=... -P embed_data.cmake`.
# A data file that is not JSON stops the build here; the tests check the rest.
file(READ "${INPUT}" json)
string(JSON count ERROR_VARIABLE problem LENGTH "${json}" couriers)
if(problem)
  message(FATAL_ERROR "${INPUT} is not a courier list: ${problem}")
endif()

file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake's regular expressions have no counted repeats).
set(line "")
foreach(i RANGE 15)
  string(APPEND line "0x[0-9a-f][0-9a-f],")
endforeach()
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; edit that file instead.
#include \"couriers/courier_data.h\"

namespace {

const unsigned char kCourierData[] = {
    ${bytes}
};

}  // namespace

std::string_view CourierData_BuiltInJson() {
  return {reinterpret_cast<const char*>(kCourierData), sizeof kCourierData};
}
")
