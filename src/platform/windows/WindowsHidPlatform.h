#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/HidPlatform.h"

namespace keyloom::platform::windows {

// HID access through SetupAPI (listing the HID device interfaces), hid.dll
// (attributes, capabilities, feature reports) and overlapped file writes
// (output reports). Each open handle carries its own write record and
// buffer, owned here rather than by the caller, so a write that is given up
// on time-out can finish or be cancelled without touching anyone's memory.
class WindowsHidPlatform : public HidPlatform {
 public:
  WindowsHidPlatform();
  ~WindowsHidPlatform() override;

  bool ListInterfaces(HidInterfaceList& list) override;
  HidHandle Open(const std::wstring& path, uint32_t accessMode) override;
  bool Close(HidHandle handle) override;
  bool GetAttributes(HidHandle handle, HidAttributes& attributes) override;
  bool GetCaps(HidHandle handle, HidCaps& caps) override;
  bool SetFeature(HidHandle handle, const uint8_t* data, size_t length) override;
  bool GetFeature(HidHandle handle, uint8_t* data, size_t length) override;
  HidWriteStart BeginWrite(HidHandle handle, const uint8_t* data, size_t length) override;
  bool WaitWrite(HidHandle handle, uint32_t timeoutMs, uint32_t& bytes) override;

  struct Device;

 private:
  std::shared_ptr<Device> Find(HidHandle handle);

  std::mutex mutex_;
  std::map<HidHandle, std::shared_ptr<Device>> devices_;
  HidHandle next_ = 1;
};

}  // namespace keyloom::platform::windows
