#include "window/failure_words.h"

#include "window/timed_entry_memory.h"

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

// What the user can do about a failure from the main window, if anything.
std::string Remedy(FailureKind kind, QueryKind queryKind) {
  switch (kind) {
    case FailureKind::NoCompany:
      return "；可右键单号框，选“指定快递公司…”";
    case FailureKind::PhoneRequired:
      return queryKind == QueryKind::Timed ? "；点“查询”后可填写" : "";
    case FailureKind::Blocked:
      return "；可在右键菜单“查询设置…”里换用其他来源";
    case FailureKind::Credentials:
      return "；请在右键菜单“查询设置…”里检查账号";
    default:
      return "";
  }
}

std::string FileProblem(PrivateFileProblem problem) {
  switch (problem) {
    case PrivateFileProblem::SymbolicLink:
      return "它是一个符号链接";
    case PrivateFileProblem::NotRegular:
      return "它不是普通文件";
    case PrivateFileProblem::NotYours:
      return "它属于其他用户";
    case PrivateFileProblem::OpenToOthers:
      return "其他用户也能读写它，权限应为 600";
    case PrivateFileProblem::TooLarge:
      return "它太大了";
    case PrivateFileProblem::Missing:
    case PrivateFileProblem::Unreadable:
    case PrivateFileProblem::None:
      break;
  }
  return "无法读取它";
}

std::string Place(const SourcesFileError& error) {
  return error.line > 0 ? "第 " + std::to_string(error.line) + " 行：" : std::string();
}

std::string SourcesFault(const SourcesFileError& error) {
  const std::string& key = error.key;
  switch (error.problem) {
    case SourcesProblem::FileRefused:
      return FileProblem(error.fileProblem);
    case SourcesProblem::Syntax:
      return Place(error) + "格式有误";
    case SourcesProblem::UnknownSource:
      if (key == "order") return Place(error) + "order 里有不认识的来源";
      return Place(error) + "没有叫 " + key + " 的来源";
    case SourcesProblem::UnknownKey:
      return Place(error) + "不认识的设置 " + key;
    case SourcesProblem::WrongType:
      return Place(error) + key + " 的值类型不对";
    case SourcesProblem::BadBase:
      return Place(error) + key + " 不是 http 或 https 地址";
    case SourcesProblem::BadRequestType:
      return Place(error) + "请求类型只能是 8001 或 1002";
    case SourcesProblem::DuplicateSource:
      return Place(error) + "order 里有来源出现了两次";
    case SourcesProblem::NoSource:
      return "没有启用任何来源";
    case SourcesProblem::NotInOrder:
      return Place(error) + "来源 " + key + " 不在 order 里";
    case SourcesProblem::None:
      break;
  }
  return "内容有误";
}

}  // namespace

std::string Window_FailureNotice(const QueryFailure& failure, QueryKind kind) {
  return Window_DescribeFailure(failure) + Remedy(failure.kind, kind);
}

std::string Window_DescribeSourcesProblem(const SourcesFileError& error) {
  return "查询设置文件无法使用（" + SourcesFault(error) + "）";
}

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

std::string Window_DescribeSourcesTrouble(const SourcesTrouble& trouble) {
  switch (trouble.problem) {
    case SourceChoiceProblem::NoOfficialAccount:
      return "快递100 企业接口没有账号（客户编号和授权密钥）";
    case SourceChoiceProblem::NoKdniaoAccount:
      return "快递鸟缺少商户ID或 AppKey";
    case SourceChoiceProblem::SourcesFile:
    case SourceChoiceProblem::None:
      break;
  }
  return Window_DescribeSourcesProblem(trouble.fileError);
}

std::optional<std::string> Window_QueryEndNotice(const WindowQueryEnd& end) {
  if (end.trouble) {
    const bool file = end.trouble->problem == SourceChoiceProblem::SourcesFile;
    return Window_DescribeSourcesTrouble(*end.trouble) + "，查询没有发出；可在右键菜单“查询设置…”里" +
           (file ? "重新保存" : "填写账号");
  }
  if (end.result.failure) return Window_FailureNotice(*end.result.failure, end.result.kind);
  return std::nullopt;
}

std::string Window_DescribeCheck(const QueryResult& result) {
  if (!result.matched) {
    return result.failure ? Window_DescribeFailure(*result.failure) : std::string("查询失败");
  }
  const std::vector<EntryText> entries = Query_TraceEntries(result);
  const std::optional<EntryText> newest = Query_NewestEntry(entries);
  if (!newest) return "查到了这个单号，但还没有记录";
  return "查到 " + std::to_string(entries.size()) + " 条记录，最新：" + newest->time + " " +
         newest->context;
}
