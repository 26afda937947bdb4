#pragma once
// 快递鸟's instant query and its number recognition as requests: the JSON of
// the application fields, the signature over it and the signed form. Values
// in, a WebRequest out; nothing is sent here and nothing is remembered.
// Texts are UTF-8.
//
// The AppKey signs the request and is never part of it: only the signature
// made with it goes out.

#include <optional>
#include <string>
#include <string_view>

#include "query/source_settings.h"
#include "web/web_access.h"

// The one address of every request type, after the base.
inline constexpr std::string_view kKdniaoPath = "/Ebusiness/EbusinessOrderHandle.aspx";
// Number recognition: which couriers a number may belong to.
inline constexpr int kKdniaoRecognitionType = 2002;

// {"OrderCode":"","ShipperCode":CODE,"LogisticCode":NUMBER}, with
// ,"CustomerName":DIGITS at the end when `phone` is one or more ASCII digits
// (the couriers that ask for it want the phone's last four); any other phone
// text is left out rather than sent where digits belong.
std::string Kdniao_TraceData(std::string_view shipperCode, std::string_view number,
                             std::string_view phone);
// {"LogisticCode":NUMBER}
std::string Kdniao_RecognitionData(std::string_view number);

// Base64 of the 32 lower-case hexadecimal digits of MD5(requestData + appKey):
// the service signs the hex text, not the 16 bytes of the digest. Nothing
// when MD5 is not available (a library set up without it), so that no request
// goes out with an empty or made-up signature.
std::optional<std::string> Kdniao_DataSign(std::string_view requestData, std::string_view appKey);

// POST BASE/Ebusiness/EbusinessOrderHandle.aspx with the form fields
// RequestData, EBusinessID, RequestType (the account's), DataSign and
// DataType=2, each value percent-encoded once (Query_PercentEncode: a
// space too, so "+" is never ambiguous). BASE is the settings' base, or
// the built-in one when that is empty. Nothing when the account lacks its id
// or its AppKey, or when no signature can be made.
std::optional<WebRequest> Kdniao_TraceRequest(const SourceSettings& settings,
                                              std::string_view shipperCode, std::string_view number,
                                              std::string_view phone);
// The same form with RequestType 2002 and Kdniao_RecognitionData.
std::optional<WebRequest> Kdniao_RecognitionRequest(const SourceSettings& settings,
                                                    std::string_view number);
