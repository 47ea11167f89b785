// One run of a build batch file by the command interpreter, its window
// hidden. The run is started without waiting; its owner may wait for its end.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

namespace tivolda {

class Hidden_Batch_Run {
 public:
  // Starts "cmd.exe" from the system folder on the batch file, in the given
  // working folder. Empty when the interpreter cannot be started there.
  static std::optional<Hidden_Batch_Run> Start(const std::string& ansi_batch_file,
                                               const std::string& ansi_working_folder);

  Hidden_Batch_Run(Hidden_Batch_Run&& other) noexcept;
  Hidden_Batch_Run& operator=(Hidden_Batch_Run&& other) noexcept;
  Hidden_Batch_Run(const Hidden_Batch_Run&) = delete;
  Hidden_Batch_Run& operator=(const Hidden_Batch_Run&) = delete;
  ~Hidden_Batch_Run();

  // Waits at most the limit; returns whether the run has ended.
  bool Wait_For_End(std::chrono::milliseconds limit) const;

 private:
  explicit Hidden_Batch_Run(HANDLE process) : process_(process) {}
  HANDLE process_;
};

}  // namespace tivolda
