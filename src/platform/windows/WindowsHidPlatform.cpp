#include "platform/windows/WindowsHidPlatform.h"

// <windows.h> first: the HID and SetupAPI headers build on its types.
#include <windows.h>

// MinGW's hid.dll headers declare C functions without saying so to C++.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/windows/HidReport.h"

namespace keyloom::platform::windows {
namespace {

GUID ToGuid(const HidGuid& id) {
  GUID guid{};
  guid.Data1 = id.data1;
  guid.Data2 = id.data2;
  guid.Data3 = id.data3;
  std::memcpy(guid.Data4, id.data4, sizeof guid.Data4);
  return guid;
}

HidGuid FromGuid(const GUID& guid) {
  HidGuid id;
  id.data1 = guid.Data1;
  id.data2 = guid.Data2;
  id.data3 = guid.Data3;
  std::memcpy(id.data4, guid.Data4, sizeof id.data4);
  return id;
}

// How long closing a device waits for a cancelled write to let go of its
// buffer. Cancelling a HID write takes a moment; a driver that never lets
// go costs the write record (leaked on purpose), never the program.
constexpr DWORD kCancelGraceMs = 1000;

}  // namespace

// The record and buffer of the one output report that may be under way on
// a handle. They outlive the handle's entry if the system still holds them.
struct WriteState {
  OVERLAPPED overlapped{};
  HANDLE event = nullptr;
  std::vector<uint8_t> buffer;
  size_t reportLength = 0;
  bool underWay = false;
};

struct WindowsHidPlatform::Device {
  explicit Device(HANDLE file) : file(file), write(std::make_unique<WriteState>()) {
    // Manual reset, so that waiting on it and reading the result agree.
    write->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }

  ~Device() {
    std::lock_guard guard(writeMutex);
    if (write->underWay && !HasOverlappedIoCompleted(&write->overlapped)) {
      CancelIoEx(file, &write->overlapped);
      if (WaitForSingleObject(write->event, kCancelGraceMs) != WAIT_OBJECT_0) {
        CloseHandle(file);
        static_cast<void>(write.release());
        return;
      }
    }
    CloseHandle(file);
    if (write->event) CloseHandle(write->event);
  }

  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The collection's capabilities, asked for once per handle.
  std::optional<HidCaps> Caps() {
    std::lock_guard guard(capsMutex);
    if (!caps) {
      PHIDP_PREPARSED_DATA preparsed = nullptr;
      if (!HidD_GetPreparsedData(file, &preparsed)) return std::nullopt;
      HIDP_CAPS system{};
      const bool ok = HidP_GetCaps(preparsed, &system) == HIDP_STATUS_SUCCESS;
      HidD_FreePreparsedData(preparsed);
      if (!ok) return std::nullopt;
      caps = HidCaps{system.Usage, system.UsagePage, system.InputReportByteLength, system.OutputReportByteLength,
                     system.FeatureReportByteLength};
    }
    return caps;
  }

  HANDLE file;
  std::mutex capsMutex;
  std::optional<HidCaps> caps;
  std::mutex writeMutex;
  std::unique_ptr<WriteState> write;
};

WindowsHidPlatform::WindowsHidPlatform() = default;
WindowsHidPlatform::~WindowsHidPlatform() = default;

std::shared_ptr<WindowsHidPlatform::Device> WindowsHidPlatform::Find(HidHandle handle) {
  std::lock_guard guard(mutex_);
  const auto it = devices_.find(handle);
  return it == devices_.end() ? nullptr : it->second;
}

bool WindowsHidPlatform::ListInterfaces(HidInterfaceList& list) {
  list.interfaces.clear();
  GUID hidClass = ToGuid(list.interfaceClass);
  HDEVINFO info = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (info == INVALID_HANDLE_VALUE) return false;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(info, nullptr, &hidClass, index, &data)) break;
    HidInterfaceEntry entry;
    entry.interfaceClass = FromGuid(data.InterfaceClassGuid);
    entry.interfaceFlags = data.Flags;
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailW(info, &data, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
      entry.fetch = HidPathFetch::NoSize;
    } else {
      // The detail record is variable-sized; a vector of DWORDs keeps it aligned.
      std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
      auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
      detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
      if (SetupDiGetDeviceInterfaceDetailW(info, &data, detail, required, nullptr, nullptr)) {
        entry.path = detail->DevicePath;
      } else {
        entry.fetch = HidPathFetch::Failed;
      }
    }
    list.interfaces.push_back(std::move(entry));
  }
  SetupDiDestroyDeviceInfoList(info);
  return true;
}

HidHandle WindowsHidPlatform::Open(const std::wstring& path, uint32_t accessMode) {
  if (path.empty()) return kInvalidHidHandle;
  // The access mode word is laid out as CreateFileW's own arguments are:
  // GENERIC_READ and GENERIC_WRITE on top, the share bits at the bottom.
  const DWORD access = accessMode & (kHidAccessRead | kHidAccessWrite);
  const DWORD share = accessMode & (kHidShareRead | kHidShareWrite);
  HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kInvalidHidHandle;
  auto device = std::make_shared<Device>(file);
  if (!device->write->event) return kInvalidHidHandle;
  std::lock_guard guard(mutex_);
  const HidHandle handle = next_++;
  devices_.emplace(handle, std::move(device));
  return handle;
}

bool WindowsHidPlatform::Close(HidHandle handle) {
  std::shared_ptr<Device> device;
  {
    std::lock_guard guard(mutex_);
    const auto it = devices_.find(handle);
    if (it == devices_.end()) return false;
    device = std::move(it->second);
    devices_.erase(it);
  }
  // The system handle goes with the last user of the entry, which may be
  // an operation still running on another thread.
  return true;
}

bool WindowsHidPlatform::GetAttributes(HidHandle handle, HidAttributes& attributes) {
  const auto device = Find(handle);
  if (!device) return false;
  HIDD_ATTRIBUTES system{};
  system.Size = sizeof system;
  if (!HidD_GetAttributes(device->file, &system)) return false;
  attributes = {system.VendorID, system.ProductID, system.VersionNumber};
  return true;
}

bool WindowsHidPlatform::GetCaps(HidHandle handle, HidCaps& caps) {
  const auto device = Find(handle);
  if (!device) return false;
  const auto known = device->Caps();
  if (!known) return false;
  caps = *known;
  return true;
}

bool WindowsHidPlatform::SetFeature(HidHandle handle, const uint8_t* data, size_t length) {
  const auto device = Find(handle);
  if (!device) return false;
  const auto caps = device->Caps();
  std::vector<uint8_t> report = SizedReport(data, length, caps ? caps->featureReportByteLength : 0);
  if (report.empty()) return false;
  return HidD_SetFeature(device->file, report.data(), static_cast<ULONG>(report.size()));
}

bool WindowsHidPlatform::GetFeature(HidHandle handle, uint8_t* data, size_t length) {
  const auto device = Find(handle);
  if (!device) return false;
  const auto caps = device->Caps();
  // Byte 0 of the request names the report the device is to return.
  std::vector<uint8_t> reply = SizedReport(data, length, caps ? caps->featureReportByteLength : 0);
  if (reply.empty()) return false;
  std::fill(reply.begin() + 1, reply.end(), 0);
  if (!HidD_GetFeature(device->file, reply.data(), static_cast<ULONG>(reply.size()))) return false;
  CopyReply(reply, data, length);
  return true;
}

HidWriteStart WindowsHidPlatform::BeginWrite(HidHandle handle, const uint8_t* data, size_t length) {
  const auto device = Find(handle);
  if (!device) return {false, 0, kHidErrorInvalidHandle};
  const auto caps = device->Caps();
  std::lock_guard guard(device->writeMutex);
  WriteState& write = *device->write;
  if (write.underWay) {
    // A write given up earlier: its buffer is the system's until it ends.
    if (!HasOverlappedIoCompleted(&write.overlapped)) return {false, 0, kHidErrorBusy};
    write.underWay = false;
  }
  write.buffer = SizedReport(data, length, caps ? caps->outputReportByteLength : 0);
  if (write.buffer.empty()) return {false, 0, ERROR_INVALID_PARAMETER};
  write.reportLength = length;
  write.overlapped = {};
  write.overlapped.hEvent = write.event;
  ResetEvent(write.event);
  if (WriteFile(device->file, write.buffer.data(), static_cast<DWORD>(write.buffer.size()), nullptr,
                &write.overlapped)) {
    DWORD done = 0;
    if (!GetOverlappedResult(device->file, &write.overlapped, &done, FALSE)) return {false, 0, GetLastError()};
    return {true, static_cast<uint32_t>(std::min<size_t>(done, length)), 0};
  }
  const DWORD error = GetLastError();
  if (error == ERROR_IO_PENDING) write.underWay = true;
  return {false, 0, error};
}

bool WindowsHidPlatform::WaitWrite(HidHandle handle, uint32_t timeoutMs, uint32_t& bytes) {
  bytes = 0;
  const auto device = Find(handle);
  if (!device) return false;
  std::lock_guard guard(device->writeMutex);
  WriteState& write = *device->write;
  if (!write.underWay) return false;
  if (WaitForSingleObject(write.event, timeoutMs) != WAIT_OBJECT_0) {
    // Given up: ask the driver to drop it. The record and buffer stay ours
    // until it has, and a BeginWrite meanwhile answers Busy.
    CancelIoEx(device->file, &write.overlapped);
    return false;
  }
  write.underWay = false;
  DWORD done = 0;
  if (!GetOverlappedResult(device->file, &write.overlapped, &done, FALSE)) return false;
  bytes = static_cast<uint32_t>(std::min<size_t>(done, write.reportLength));
  return true;
}

}  // namespace keyloom::platform::windows
