// The names of the run's steps, as the log and the failure reasons give them.
#pragma once

namespace zipstart::run_step {

// RunLog keeps the pointer, not a copy, so a step's name must outlive the log, as these literals
// do.
inline constexpr const char* kReadingCommandLine = "reading the command line";
inline constexpr const char* kSettingUpLocale = "setting up the locale";
inline constexpr const char* kLoadingPayload = "loading the payload";
inline constexpr const char* kCheckingArchive = "checking the archive";
// Runs after kCreatingWorkDir, despite its place here.
inline constexpr const char* kSweeping = "sweeping the remains of killed runs";
inline constexpr const char* kCreatingWorkDir = "creating the working directory";
inline constexpr const char* kCheckingFreeSpace = "checking the free space";
inline constexpr const char* kExtracting = "extracting";
inline constexpr const char* kFindingTarget = "finding the target";
// Ended by RunLog::exitCode, so its duration covers the whole wait for the target.
inline constexpr const char* kRunningTarget = "running the target";
// Goes through RunLog::removal, not beginStep, so the step that failed stays current for the
// failure line.
inline constexpr const char* kRemovingWorkDir = "removing the working directory";
inline constexpr const char* kShowingHelp = "showing the help";
inline constexpr const char* kCheckingData = "checking every entry's data";
inline constexpr const char* kCreatingFolder = "creating the folder";
inline constexpr const char* kRemovingExtracted = "removing what was extracted";

}  // namespace zipstart::run_step
