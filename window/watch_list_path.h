#pragma once
// Where the window finds the watch list: the default file of the user's data
// directory unless the program (or a test) chose another before start.

#include <string>

// Empty when neither XDG_DATA_HOME nor HOME gives a place.
const std::string& Window_WatchListPath();
void Window_SetWatchListPath(const std::string& path);
