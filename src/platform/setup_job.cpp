#include "platform/setup_job.h"

#include "platform/program_file.h"

namespace zipstart {

SetupJob::SetupJob() : job_(CreateJobObjectW(nullptr, nullptr)) {
  if (!job_) return;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

bool SetupJob::adopt(HANDLE process) { return job_ && AssignProcessToJobObject(job_.get(), process); }

std::vector<DWORD> SetupJob::processIds() const {
  // The list's header and its identifiers, in units of an identifier. A job that holds more than
  // fit is asked again with room for all.
  std::vector<ULONG_PTR> buffer(64);
  for (;;) {
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(ULONG_PTR));
    if (QueryInformationJobObject(job_.get(), JobObjectBasicProcessIdList, list, size, nullptr))
      return std::vector<DWORD>(list->ProcessIdList, list->ProcessIdList + list->NumberOfProcessIdsInList);
    if (GetLastError() != ERROR_MORE_DATA) return {};
    buffer.resize(buffer.size() * 2 + list->NumberOfAssignedProcesses);
  }
}

void SetupJob::waitForProgramsInside(const std::vector<std::wstring>& folders) const {
  if (!job_) return;
  for (;;) {
    std::vector<OwnedHandle> running;
    for (const DWORD id : processIds()) {
      if (running.size() == MAXIMUM_WAIT_OBJECTS) break;
      OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
      if (process && liesInsideAny(programFileOf(process.get()), folders)) running.push_back(std::move(process));
    }
    if (running.empty()) return;
    std::vector<HANDLE> handles;
    for (const OwnedHandle& process : running) handles.push_back(process.get());
    WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
  }
}

}  // namespace zipstart
