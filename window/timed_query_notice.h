#pragma once
// The tick of 时钟2: the timed query, and one desktop notification when it
// found entries that the previous timed run of the same number did not have.
// The title is the number, or its name when the number is on the watch list;
// the body is the newest of the new entries. Both keep every character the
// reply and the watch list hold.

#include <string>

void Window_OnTimedQueryTick();

// The name the watch list gives the number, or empty when the list has none
// (no file, a file that cannot be read, the number not on it). Never
// creates the file.
std::string Window_WatchedName(const std::string& number);

// Forgets every remembered run: the program's end, or a test's fresh start.
void Window_ForgetTimedRuns();
