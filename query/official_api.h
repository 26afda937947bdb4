#pragma once
// The tracking service's query API for customers with a key: its two
// requests and what its replies say. Every request is signed; the key goes
// into the detection address and the signature, never into a message.

#include <optional>
#include <vector>

#include "query/query_failure.h"
#include "query/query_options.h"
#include "query/query_result.h"
#include "web/web_access.h"

// The addresses go on the base the caller gives: https, the host, no
// trailing slash.

// GET {base}/autonumber/auto?num=NUMBER&key=KEY, the number percent-encoded
// as the web endpoints get it.
std::string Official_DetectionAddress(std::string_view base, std::string_view number,
                               std::string_view key);
// What a detection reply says: its list, [{"comCode":"yuantong","name":"圆通速递",...}, ...],
// or a refusal (see Official_ReadRefusal).
struct OfficialDetection {
  bool readable = false;  // a list or an object, as the service sends
  std::vector<CompanyCandidate> candidates;
  std::optional<QueryFailure> refusal;
};
OfficialDetection Official_ReadDetection(std::string_view reply);
// The candidates of Official_ReadDetection alone.
std::vector<CompanyCandidate> Official_ReadCandidates(std::string_view reply);

// The JSON text of the query's "param" field, members in the order
// com, num, phone (only when given), resultv2. Inputs are UTF-8.
std::string Official_QueryParam(std::string_view company, std::string_view number,
                         std::string_view phone);
// Upper-case hex MD5 of param + key + customer, over exactly the bytes sent;
// nothing when this system cannot make an MD5 (a FIPS-only library).
std::optional<std::string> Official_Sign(std::string_view param, std::string_view key,
                                         std::string_view customer);
// POST {base}/poll/query.do with the form fields customer, sign and param;
// nothing when it cannot be signed, so no request ever goes out unsigned.
std::optional<WebRequest> Official_QueryRequest(std::string_view base, const OfficialAccount& account,
                                 std::string_view company, std::string_view number,
                                 std::string_view phone);

// A refusal such as {"result":false,"returnCode":"503","message":"验证签名失败"}
// as a failure with its code and words; nothing for any other reply. The
// reply is UTF-8 as fetched.
std::optional<QueryFailure> Official_ReadRefusal(std::string_view reply);
