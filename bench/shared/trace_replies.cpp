#include "bench/shared/trace_replies.h"

#include <cstdio>
#include <ctime>

namespace {

// The places and the kinds of event a parcel meets on its way, in UTF-8.
constexpr const char* Cities[] = {"上海市", "杭州市", "苏州市", "南京市", "合肥市", "无锡市"};
constexpr const char* Branches[] = {"浦东新区公司", "转运中心", "西湖区公司", "工业园区分部"};
constexpr const char* Couriers[] = {"张师傅", "李师傅", "王师傅"};

std::string Context(int index) {
  const std::string city = Cities[index % 6];
  const std::string branch = std::string(Cities[(index + 1) % 6]) + Branches[index % 4];
  const std::string phone = "1380013" + std::to_string(8000 + index % 1000);
  switch (index % 6) {
    case 0:
      return "【" + city + "】 快件已在 【" + branch +
             "】 签收, 签收人: 本人, 如有疑问请电联:" + phone +
             ", 投诉电话:021-58881234, 您的快递已经妥投。";
    case 1:
      return "【" + city + "】 【" + branch + "】 的派件员 【" + Couriers[index % 3] +
             "】 正在派件, 电话:" + phone + ", 计划送达时间18:00前";
    case 2:
      return "【" + city + "】 快件已到达 【" + branch + "】";
    case 3:
      return "【" + city + "】 快件离开 【" + branch + "】 已发往 【" + Cities[(index + 2) % 6] +
             "转运中心】";
    case 4:
      return "【" + city + "】 快件已发往 【" + branch + "】";
    default:
      return "【" + city + "】 【" + branch + "】 的收件员 【" + Couriers[index % 3] + "】 已揽收";
  }
}

std::string TimeText(int index) {
  std::tm when{};
  when.tm_year = 2016 - 1900;
  when.tm_mon = 8;
  when.tm_mday = 22;
  when.tm_hour = 8;
  when.tm_min = 5 - 37 * index;  // timegm carries the minutes back over days and months
  when.tm_sec = 3;
  const std::time_t at = timegm(&when);
  gmtime_r(&at, &when);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &when);
  return text;
}

}  // namespace

std::vector<TraceEntry> Bench_TraceEntries(int count, EntryValues values) {
  const auto value = [values](const std::string& utf8) {
    return values == EntryValues::Escaped ? TrackingService::JsonEscape(utf8) : utf8;
  };
  std::vector<TraceEntry> entries;
  for (int index = 0; index < count; ++index) {
    const std::string time = TimeText(index);
    entries.push_back({time, value(Cities[index % 6]), value(Context(index)), time});
  }
  return entries;
}

std::string Bench_TraceReply(std::string_view number, int count, EntryValues values) {
  return TrackingService::TraceReply(number, Bench_TraceEntries(count, values),
                                     EntryLayout::WithLocation);
}
