#include "crash_report.hpp"

#include <windows.h>


namespace pbc {
namespace {

// The line of the native call in progress, 0 outside one.
int native_call_line = 0;

LONG WINAPI Report_Crash(EXCEPTION_POINTERS* info) {
  wchar_t text[256];
  const auto code = static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode);
  if (native_call_line > 0)
    wsprintfW(text, L"Line %d: the native code called here failed (exception %08lX).", native_call_line, code);
  else
    wsprintfW(text, L"The runtime failed (exception %08lX).", code);
  MessageBoxW(nullptr, text, L"Runtime error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(1);
}

}  // namespace

void Install_Crash_Report() { SetUnhandledExceptionFilter(Report_Crash); }

Native_Call_Scope::Native_Call_Scope(int line) : outer_(native_call_line) { native_call_line = line; }
Native_Call_Scope::~Native_Call_Scope() { native_call_line = outer_; }

}  // namespace pbc
