// Which programs run from where.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zipstart {

// The program file of `process` (opened with at least PROCESS_QUERY_LIMITED_INFORMATION), in its
// long form; empty when the system does not name it.
std::wstring programFileOf(HANDLE process);

// True when `file` lies inside one of `folders` (the same folder spelled in its different forms).
bool liesInsideAny(const std::wstring& file, const std::vector<std::wstring>& folders);

// True when some process other than this one runs a program whose file lies inside one of
// `folders`, or when the processes cannot be listed (the answer that deletes nothing). Processes
// the system does not let it open or name are taken to lie elsewhere.
bool anyProgramRunsInside(const std::vector<std::wstring>& folders);

}  // namespace zipstart
