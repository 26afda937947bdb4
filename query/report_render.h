#pragma once
// Turns a query's facts into the report: the pieces the report box receives,
// in order. A method run is a frame (start banner; per entry a time piece and
// a description piece; the hint line of a button query; the end banner); a
// reply that did not echo the number gives the error text alone.

#include <vector>

#include "query/query_result.h"

std::vector<Text> Report_Pieces(const QueryResult& result);
