#include "worker_thread.hpp"

#include <utility>

namespace tivolda {

Worker_Thread::Worker_Thread(std::function<void()> body)
    : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  HANDLE done = done_.get();
  thread_ = std::thread([done, work = std::move(body)] {
    work();
    SetEvent(done);
  });
}

Worker_Thread::~Worker_Thread() {
  Wait();
  if (thread_.joinable()) thread_.join();
}

bool Worker_Thread::Finished() const { return WaitForSingleObject(done_.get(), 0) == WAIT_OBJECT_0; }

void Worker_Thread::Wait() const {
  HANDLE done = done_.get();
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    // Delivers the messages sent from other threads; leaves the queue alone.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace tivolda
