#pragma once
// The watch list as a CSV table for a spreadsheet (RFC 4180): a header row,
// then one row per stored entry, oldest first, each with its parcel's
// fields; a parcel without entries has one row whose entry fields are
// empty. UTF-8 after a byte order mark, which spreadsheets need to read it
// as UTF-8; rows end in CR LF. Times are local, "YYYY-MM-DD HH:MM:SS".
//
// A field is quoted when it holds a comma, a quote or a line break, a quote
// in it doubled. A field that begins with =, +, -, @, a tab or a carriage
// return gets an apostrophe before it (and is quoted), so a spreadsheet
// shows it as text and never runs it as a formula. Control characters other
// than tab and line breaks, and bytes that are not UTF-8, become U+FFFD.
//
// CSV is for reading only; the JSON export (watch_export.h) is the one an
// import reads back.

#include <string>
#include <string_view>
#include <vector>

#include "watch/parcel_record.h"

std::string Watch_ExportCsv(const std::vector<ParcelRecord>& parcels);

// How every table begins: the byte order mark and the first column's name.
std::string_view Watch_CsvStart();

// One field as the table writes it.
std::string Watch_CsvField(const std::string& text);
