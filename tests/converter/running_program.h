// Another Windows program, driven from outside as a player would drive it. Whatever does not come
// about in good time throws, which fails the test.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/process.h"

void WaitUntil(const std::string& what, const std::function<bool()>& condition);

void Click(HWND window, const char* button_text);

class RunningProgram {
 public:
  // `output`, when given, names the file that takes its standard output.
  explicit RunningProgram(const std::string& command_line, const std::string& output = "");
  // For names beyond the code page. It has no standard handles.
  explicit RunningProgram(std::wstring command_line);
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  ~RunningProgram();

  // Waits until the program shows a window of that class.
  HWND Window(const char* window_class) const;
  HWND Dialog() const { return Window("#32770"); }

  void Drop(HWND window, const std::vector<std::string>& paths) const;
  void Drop(HWND window, const std::vector<std::wstring>& paths) const;
  // The program's choosers speak wide text.
  void AnswerFileChooser(const std::wstring& typed) const;
  void AnswerFolderChooser(const std::wstring& folder) const;

  int WaitForExit() const { return WaitForExitCode(process_.get()); }
  // As the task manager ends a program.
  void Kill() const;

 private:
  // Messages that carry a pointer need it to point into the receiver's memory.
  LPARAM CopyIntoProgram(const std::string& bytes) const;

  Handle process_;
};
