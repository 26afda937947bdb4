// The export's pieces in-process: how a parcel on both sides is merged,
// what a sparse export reads as, and how a CSV field is written.
#include <gtest/gtest.h>

#include "watch/parcel_record.h"
#include "watch/watch_export.h"
#include "watch/watch_export_csv.h"
#include "watch/watch_import.h"

namespace {

// A fixed clock value, passed in as the current time, so that every stamped time in the
// expectations is exact.
constexpr int64_t Now = 1'700'000'000;

// Builds parcel YT1 as if it had been checked at when, with its next check due 1800 seconds later;
// nextCheck then shows which side's schedule the merge kept.
ParcelRecord Checked(int64_t when) {
  ParcelRecord parcel;
  parcel.number = "YT1";
  parcel.lastChecked = when;
  parcel.nextCheck = when + 1800;
  return parcel;
}

// Each row edits a list side and a file side of the same parcel, merges them with the list passed
// first, and checks the result.
TEST(WatchMergeTest, TheListsFieldsStayAndTheLaterCheckDecidesWhatChecksLearn) {
  struct Row {
    const char* name;
    std::function<void(ParcelRecord& list, ParcelRecord& file)> make;
    std::function<void(const ParcelRecord& merged)> expect;
  };
  const Row rows[] = {
      {"the list's name, courier, phone and code stay",
       [](ParcelRecord& list, ParcelRecord& file) {
         list.name = "书";
         list.company = "yuantong";
         list.phone = "1234";
         list.pickupCode = "1-1";
         file.name = "别的";
         file.company = "zhongtong";
         file.phone = "0000";
         file.pickupCode = "2-2";
       },
       [](const ParcelRecord& merged) {
         EXPECT_EQ(merged.name, "书");
         EXPECT_EQ(merged.company, "yuantong");
         EXPECT_EQ(merged.phone, "1234");
         EXPECT_EQ(merged.pickupCode, "1-1");
         // Nothing was filled from the file here, so the list's schedule stays at Now + 1800.
         EXPECT_EQ(merged.nextCheck, Now + 1800);
       }},
      {"the file fills what the list lacks, and a courier filled makes it due",
       [](ParcelRecord& list, ParcelRecord& file) {
         list.failures = 3;
         file.name = "书";
         file.company = "yuantong";
         file.pickupCode = "2-2";
       },
       [](const ParcelRecord& merged) {
         EXPECT_EQ(merged.name, "书");
         EXPECT_EQ(merged.company, "yuantong");
         EXPECT_EQ(merged.pickupCode, "2-2");
         // The list had no courier and the file supplied one, so the parcel becomes due at once:
         // nextCheck is 0 and the count of 3 failures is reset.
         EXPECT_EQ(merged.nextCheck, 0);
         EXPECT_EQ(merged.failures, 0);
       }},
      {"a later check in the file brings its facts",
       [](ParcelRecord& list, ParcelRecord& file) {
         list.state = 0;
         list.source = "kuaidi100";
         list.lastFailure = StoredFailure{"network", ""};
         list.failures = 2;
         // The file was checked at Now + 60, later than the list's Now, so its check wins:
         // lastChecked is Now + 60 and nextCheck is Now + 60 + 1800.
         file = Checked(Now + 60);
         file.state = 5;
         file.awaitingPickup = true;
         file.learntCompany = "yuantong";
       },
       [](const ParcelRecord& merged) {
         EXPECT_EQ(merged.lastChecked, Now + 60);
         EXPECT_EQ(merged.nextCheck, Now + 60 + 1800);
         EXPECT_EQ(merged.state, 5);
         EXPECT_TRUE(merged.awaitingPickup);
         EXPECT_EQ(merged.learntCompany, "yuantong");
         EXPECT_EQ(merged.source, "kuaidi100");  // the file's check named none
         // The later check replaces the list's stored failure, and the failure count drops from 2
         // to 0.
         EXPECT_FALSE(merged.lastFailure);
         EXPECT_EQ(merged.failures, 0);
       }},
      {"an earlier check in the file only fills gaps",
       [](ParcelRecord& list, ParcelRecord& file) {
         list.lastFailure = StoredFailure{"network", ""};
         list.failures = 1;
         // The file's check at Now - 60 is older than the list's, so the list keeps its time, its
         // failure and its count of 1, while the state and learnt courier fill fields the list
         // left unset.
         file = Checked(Now - 60);
         file.state = 3;
         file.learntCompany = "shunfeng";
       },
       [](const ParcelRecord& merged) {
         EXPECT_EQ(merged.lastChecked, Now);
         EXPECT_EQ(merged.state, 3);
         EXPECT_EQ(merged.learntCompany, "shunfeng");
         ASSERT_TRUE(merged.lastFailure);
         EXPECT_EQ(merged.failures, 1);
       }},
      {"delivered on either side is delivered",
       [](ParcelRecord&, ParcelRecord& file) {
         file = Checked(Now - 60);
         file.delivered = true;
       },
       [](const ParcelRecord& merged) { EXPECT_TRUE(merged.delivered); }},
  };
  // Each row starts from a fresh list checked at Now and added 100 seconds earlier, and a file
  // side that carries only the number.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ParcelRecord list = Checked(Now);
    list.addedAt = Now - 100;
    ParcelRecord file;
    file.number = "YT1";
    row.make(list, file);
    ParcelRecord merged = Watch_MergedParcel(list, file);
    EXPECT_EQ(merged.number, "YT1");
    // The list's addedAt survives every row, whatever the file side holds.
    EXPECT_EQ(merged.addedAt, Now - 100);
    row.expect(merged);
  }
}

TEST(WatchReadExportTest, WhatAnExportLeavesOutIsWhatANewParcelStartsWith) {
  // The input carries unknown keys ("later", "colour"), nested unknown values, explicit nulls and
  // a key order unlike the writer's, yet it is expected to read without a fault.
  ExportReading reading = Watch_ReadExport(
      R"({"version":1,"later":{"deeper":[1,{"x":null}]},"format":"parcora-watch-list",)"
      R"("parcels":[{"number":"YT1","state":null,"pickupCode":null,"colour":"red",)"
      R"("history":[{"context":"到达","time":"2024-05-01 10:00:00"}]}]})",
      Now);
  ASSERT_EQ(reading.fault, ImportFault::None);
  ASSERT_EQ(reading.parcels.size(), 1u);
  const ParcelRecord& parcel = reading.parcels[0];
  EXPECT_EQ(parcel.number, "YT1");
  EXPECT_EQ(parcel.name, "");
  // A null state or pickupCode, and an absent lastChecked, all read as unset.
  EXPECT_FALSE(parcel.state);
  EXPECT_FALSE(parcel.pickupCode);
  EXPECT_FALSE(parcel.lastChecked);
  // A missing addedAt, and each history entry's firstSeen, take the reading time passed in.
  EXPECT_EQ(parcel.addedAt, Now);
  ASSERT_EQ(parcel.history.size(), 1u);
  EXPECT_EQ(parcel.history[0].entry.context, "到达");
  EXPECT_EQ(parcel.history[0].firstSeen, Now);

  // What this program writes, it reads back whole.
  const std::string json = Watch_ExportJson(reading.parcels);
  // The second reading uses Now + 1, so equal output shows that addedAt and firstSeen were read
  // back from the JSON rather than stamped again from the clock.
  ExportReading again = Watch_ReadExport(json, Now + 1);
  ASSERT_EQ(again.fault, ImportFault::None);
  EXPECT_EQ(Watch_ExportJson(again.parcels), json);
}

// Quoting is needed only for a comma, a quote, a CR or an LF; a tab inside a field leaves it bare.
// A leading =, +, -, @, tab or CR gains an apostrophe and quoting. Control bytes, DEL, C1 controls
// and invalid bytes each become the UTF-8 replacement character.
TEST(WatchCsvTest, FieldsAreQuotedAsRfc4180AndFormulasAreDisarmed) {
  struct Row {
    const char* name;
    std::string text;
    std::string field;
  };
  const Row rows[] = {
      {"plain", "YT1234567890", "YT1234567890"},
      {"empty", "", ""},
      {"Chinese and an emoji", "妈妈的书 📚", "妈妈的书 📚"},
      {"a comma", "书,鞋", "\"书,鞋\""},
      {"quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a line feed", "a\nb", "\"a\nb\""},
      {"a carriage return", "a\rb", "\"a\rb\""},
      {"a tab inside stays", "a\tb", "a\tb"},
      {"an equals sign", "=1+1", "\"'=1+1\""},
      {"a plus sign", "+86 123", "\"'+86 123\""},
      {"a minus sign", "-1", "\"'-1\""},
      {"an at sign", "@SUM(A1)", "\"'@SUM(A1)\""},
      {"a leading tab", "\t=1", "\"'\t=1\""},
      {"a leading carriage return", "\r=1", "\"'\r=1\""},
      {"a formula that needs quoting too", "=HYPERLINK(\"x\",1)", "\"'=HYPERLINK(\"\"x\"\",1)\""},
      {"an equals sign later", "1=1", "1=1"},
      {"a control character", "a\x01" "b", "a\xEF\xBF\xBD" "b"},
      {"DEL and a C1 control", "a\x7f\xc2\x85" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      {"a byte that is not UTF-8", "a\xff" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each field is checked alone, with no separators or line ends around it.
    EXPECT_EQ(Watch_CsvField(row.text), row.field);
  }
}

}  // namespace
