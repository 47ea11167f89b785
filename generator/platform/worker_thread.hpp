// A body of work on a thread of its own, started at construction. The body
// may send messages to windows of the thread that owns this object; while
// that thread waits for the body's end it keeps receiving them, so neither
// thread waits for the other.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

#include "handles.hpp"

namespace tivolda {

class Worker_Thread {
 public:
  explicit Worker_Thread(std::function<void()> body);
  // Waits for the body's end (as Wait does) and joins the thread.
  ~Worker_Thread();
  Worker_Thread(const Worker_Thread&) = delete;
  Worker_Thread& operator=(const Worker_Thread&) = delete;

  // Whether the body has returned.
  bool Finished() const;
  // Waits until the body has returned, meanwhile handling the messages that
  // other threads send to this thread's windows (and nothing else: no input,
  // no posted message is taken from the queue).
  void Wait() const;

 private:
  Unique_Handle done_;
  std::thread thread_;
};

}  // namespace tivolda
