// The job object the target runs in: every program it starts joins it unless it asks to leave,
// so that the launcher can tell, once the target has ended, which of them still run.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/owned_handle.h"

namespace zipstart {

class SetupJob {
 public:
  // Creates the job. Where that fails, the object is empty: adopt() declines and nothing is waited
  // for. The job never ends its programs, not even when the launcher ends: an application the
  // setup opens at its end outlives it. Programs may leave the job when they ask to
  // (CREATE_BREAKAWAY_FROM_JOB): refusing that would make their start fail.
  SetupJob();

  // Puts `process`, started suspended, into the job. False when Windows refuses: the launcher
  // already runs in a job that allows no nested one (before Windows 8), or no job exists.
  bool adopt(HANDLE process);

  // Returns once no program of the job whose file lies inside one of `folders` (the same folder
  // spelled in its different forms) runs any more. Sleeps on the handles of those that do, at most
  // MAXIMUM_WAIT_OBJECTS at once, and looks again whenever one of them ends. Programs the system
  // does not let it open or name are taken to lie elsewhere.
  void waitForProgramsInside(const std::vector<std::wstring>& folders) const;

 private:
  std::vector<DWORD> processIds() const;

  OwnedHandle job_;
};

}  // namespace zipstart
