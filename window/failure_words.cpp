#include "window/failure_words.h"

namespace {

std::string HostOr(const std::string& host, const char* otherwise) {
  return host.empty() ? std::string(otherwise) : host;
}

std::string NetworkLine(const QueryFailure& failure) {
  const std::string host = HostOr(failure.host, "查询服务");
  switch (failure.web) {
    case WebFailure::BadAddress:
      return "网络不通：查询服务的地址无法使用";
    case WebFailure::CouldNotResolve:
      return "网络不通：找不到 " + host;
    case WebFailure::CouldNotConnect:
      return "网络不通：连不上 " + host;
    case WebFailure::TlsRefused:
      return "网络不通：与 " + host + " 的加密连接失败";
    case WebFailure::TimedOut:
      return "网络不通：等待 " + host + " 超时";
    case WebFailure::TransferFailed:
      return "网络不通：从 " + host + " 接收时中断";
    case WebFailure::TooLarge:
    case WebFailure::None:
      break;
  }
  return "网络不通：连不上查询服务";
}

std::string MainLine(const QueryFailure& failure) {
  switch (failure.kind) {
    case FailureKind::Network:
      return NetworkLine(failure);
    case FailureKind::Http:
      if (failure.httpStatus == 0) return "查询服务出错";
      return "查询服务出错：" + HostOr(failure.host, "服务器") + " 返回 HTTP " +
             std::to_string(failure.httpStatus);
    case FailureKind::NoCompany:
      return "查不出这个单号属于哪家快递公司";
    case FailureKind::NotFound:
      return "查无记录：单号不存在或已过期";
    case FailureKind::PhoneRequired:
      return "需要手机尾号：快递公司要求手机号后四位";
    case FailureKind::Blocked:
      return "查询服务暂时拒绝本程序，请稍后再试";
    case FailureKind::Mismatch:
      if (failure.echoedNumber.empty()) return "返回的是另一个单号的记录";
      return "返回的是另一个单号（" + failure.echoedNumber + "）的记录";
    case FailureKind::Credentials:
      if (failure.notSigned) return "无法为查询签名（本机缺少 MD5），查询没有发出";
      return "查询服务不接受账号或签名";
    case FailureKind::Unreadable:
      if (failure.web == WebFailure::TooLarge) return "返回的内容太大，无法读取";
      return "查询服务返回的内容无法读取";
  }
  return "查询失败";
}

}  // namespace

std::string Window_DescribeFailure(const QueryFailure& failure) {
  std::string line = MainLine(failure);
  // The service's own words (and its code) in brackets after ours.
  std::string words = failure.serviceMessage;
  if (failure.serviceCode) {
    words = "代码 " + *failure.serviceCode + (words.empty() ? "" : "：" + words);
  }
  if (!words.empty()) line += "（" + words + "）";
  return line;
}
