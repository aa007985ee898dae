#pragma once
// The main window's controls, named as its layout names them. The layout, the main window's
// commands and its seam to the engine and the export all take the names from here.

namespace zt::main_window {

inline constexpr const char 透明标签1[] = "透明标签1";
inline constexpr const char 编辑框1[] = "编辑框1";  // n for "计算一下"
inline constexpr const char 按钮1[] = "按钮1";      // 计算一下
inline constexpr const char 按钮5[] = "按钮5";      // 关于\帮助
inline constexpr const char 进度条1[] = "进度条1";  // a factorial computed from 1
inline constexpr const char 按钮6[] = "按钮6";      // 清空列表
inline constexpr const char 标签1[] = "标签1";      // rows done by a table run
inline constexpr const char 标签2[] = "标签2";      // "/" and the rows it asked for
inline constexpr const char 按钮3[] = "按钮3";      // 计算阶乘表
inline constexpr const char 按钮2[] = "按钮2";      // 停止
inline constexpr const char 透明标签2[] = "透明标签2";
inline constexpr const char 组合框1[] = "组合框1";  // first n of a table
inline constexpr const char 透明标签3[] = "透明标签3";
inline constexpr const char 组合框2[] = "组合框2";          // last n of a table
inline constexpr const char 选择框1[] = "选择框1";          // 不输出结果
inline constexpr const char 按钮4[] = "按钮4";              // 保存列表...
inline constexpr const char 通用对话框1[] = "通用对话框1";  // the save dialog
inline constexpr const char 超级列表框1[] = "超级列表框1";  // the result list

}  // namespace zt::main_window
