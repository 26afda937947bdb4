#pragma once
// What went wrong with the watch list's file, in the window's words, told
// apart as the command line tells them: a file refused as it is (another
// program's, a newer version's, or damaged, which the refusal names) and
// left exactly as it was, damage found while reading, or another fault.

#include <QString>

// Call inside a catch block: words the exception being handled.
QString Qt_DescribeWatchFileProblem();
// For a list that has no file yet.
QString Qt_NoWatchFileYet();
