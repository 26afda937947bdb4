#pragma once
// The names of the windows' controls, written once. The logic, both window
// runtimes and the tests address controls only through these; the window
// records give each name its kind, place and start value.

#include <string_view>

// The main window.
inline constexpr std::string_view NumberLabel = "透明标签1";
inline constexpr std::string_view NumberBox = "编辑框_ID";
inline constexpr std::string_view MethodOneBox = "选择框1";
inline constexpr std::string_view MethodTwoBox = "选择框2";
inline constexpr std::string_view TimedSwitch = "选择框3";
inline constexpr std::string_view IntervalBox = "编辑框_定时";
inline constexpr std::string_view IntervalUnitLabel = "标签1";
inline constexpr std::string_view QueryButton = "按钮_查询";
inline constexpr std::string_view ReportBox = "编辑框_信息";
inline constexpr std::string_view ClockLine = "透明标签2";
inline constexpr std::string_view UpdateButton = "按钮1";
inline constexpr std::string_view AboutButton = "按钮2";
inline constexpr std::string_view MakerLink = "超级链接框1";
inline constexpr std::string_view ClockTimer = "时钟1";
inline constexpr std::string_view TimedQueryTimer = "时钟2";
inline constexpr std::string_view SpareTimer = "时钟3";

// The about window.
inline constexpr std::string_view AboutTextLabel = "透明标签1";
