// The folder the working directory lies in, held for the run (see HeldFolder).
#pragma once

#include <windows.h>

#include <boost/filesystem/path.hpp>
#include <memory>

#include "launcher/seam/system.h"
#include "platform/owned_handle.h"

namespace zipstart {

class WindowsHeldFolder : public HeldFolder {
 public:
  // See System::holdFolder.
  explicit WindowsHeldFolder(const boost::filesystem::path& folder);

  const boost::filesystem::path& path() const override { return path_; }

  // What relative opens go through; valid while this object lives.
  HANDLE handle() const { return handle_.get(); }

  // `folder` as held by a WindowsSystem; a folder from another system is a programming error.
  static WindowsHeldFolder& of(HeldFolder& folder) { return dynamic_cast<WindowsHeldFolder&>(folder); }

 private:
  OwnedHandle handle_;
  boost::filesystem::path path_;
};

}  // namespace zipstart
