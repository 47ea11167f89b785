// A crash inside native code that the program called (a DLL, a COM
// object) ends the program as every other fault does: a message box with
// the line of the call, exit code 1, no debugger. Windows gives its
// unhandled-exception filter no context of its own, so the line of the
// native call in progress is kept here, for the filter only.
#pragma once

namespace pbc {

// Installs the filter; for the whole run.
void Install_Crash_Report();

// While a native call runs: its line.
class Native_Call_Scope {
 public:
  explicit Native_Call_Scope(int line);
  ~Native_Call_Scope();
  Native_Call_Scope(const Native_Call_Scope&) = delete;
  Native_Call_Scope& operator=(const Native_Call_Scope&) = delete;

 private:
  int outer_;
};

}  // namespace pbc
