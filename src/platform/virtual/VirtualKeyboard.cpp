#include "platform/virtual/VirtualKeyboard.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cwctype>

#include "platform/KeyTable.h"

namespace keyloom::platform {
namespace {

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring Upper(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

VirtualInterface MakeInterface(const UsbIds& ids, const VirtualCollection& collection, int instance) {
  VirtualInterface iface;
  static_cast<VirtualCollection&>(iface) = collection;
  const int mi = collection.mi, col = collection.col;
  wchar_t text[64];
  std::swprintf(text, 64, L"vid_%04x&pid_%04x", ids.vendorId, ids.productId);
  std::wstring path = L"\\\\?\\hid#" + std::wstring(text);
  wchar_t part[16];
  if (mi >= 0) {
    std::swprintf(part, 16, L"&mi_%02x", mi);
    path += part;
  }
  if (col >= 0) {
    std::swprintf(part, 16, L"&col%02x", col);
    path += part;
  }
  std::swprintf(part, 16, L"#virtual&%04x", instance);
  path += part;
  path += L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  iface.path = path;
  // Notifications spell device paths in capitals.
  iface.notifiedPath = Upper(path);
  return iface;
}

bool ParseKeyNumber(std::string_view text, uint32_t* value) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
  return error == std::errc() && end == text.data() + text.size();
}

// The keys are those of a full-size keyboard, the same set the Linux
// backends translate; the virtual keyboard types them as that keyboard would.
bool HasKey(uint32_t code) {
  return code <= 0x1FF && FindKeyByCode(static_cast<int32_t>(code)) != nullptr;
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(const std::string& logPath, const VirtualKeyboardDescription& description)
    : description_(description), log_(logPath) {
  // Each collection is an instance of its own, numbered in enumeration order.
  for (const VirtualCollection& collection : description_.collections) {
    interfaces_.push_back(MakeInterface(description_.ids, collection, static_cast<int>(interfaces_.size())));
  }
  const auto commands = std::find_if(interfaces_.begin(), interfaces_.end(),
                                     [](const VirtualInterface& iface) { return iface.commands; });
  if (commands != interfaces_.end()) commandInterface_ = static_cast<size_t>(commands - interfaces_.begin());
}

bool VirtualKeyboard::TakesCommand(int usbInterface, const uint8_t* data, size_t length, bool shorter) const {
  const CommandCollection& commands = description_.commands;
  const bool lengthFits = shorter ? length > 0 && length <= commands.reportLength : length == commands.reportLength;
  return usbInterface >= 0 && usbInterface < static_cast<int>(interfaces_.size()) &&
         interfaces_[usbInterface].commands && lengthFits && data[0] == commands.reportId;
}

int VirtualKeyboard::FindInterface(const std::wstring& path) const {
  const std::wstring wanted = Lower(path);
  for (size_t i = 0; i < interfaces_.size(); ++i) {
    if (Lower(interfaces_[i].path) == wanted) return static_cast<int>(i);
  }
  return -1;
}

bool VirtualKeyboard::Plugged() const {
  std::lock_guard guard(mutex_);
  return plugged_;
}

uint64_t VirtualKeyboard::Generation() const {
  std::lock_guard guard(mutex_);
  return generation_;
}

void VirtualKeyboard::Unplug() {
  {
    std::lock_guard guard(mutex_);
    if (!plugged_) return;
    plugged_ = false;
    ++generation_;
  }
  Notify(DeviceChange::RemoveComplete);
}

void VirtualKeyboard::Plug() {
  {
    std::lock_guard guard(mutex_);
    if (plugged_) return;
    plugged_ = true;
    ++generation_;
  }
  Notify(DeviceChange::Arrival);
}

void VirtualKeyboard::Notify(DeviceChange event) {
  std::vector<Listener> listeners;
  {
    std::lock_guard guard(mutex_);
    for (const auto& [id, listener] : listeners_) listeners.push_back(listener);
  }
  for (const VirtualInterface& iface : interfaces_) {
    for (const Listener& listener : listeners) listener(event, iface.notifiedPath);
  }
}

int VirtualKeyboard::AddListener(Listener listener) {
  std::lock_guard guard(mutex_);
  listeners_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void VirtualKeyboard::RemoveListener(int id) {
  std::lock_guard guard(mutex_);
  listeners_.erase(id);
}

void VirtualKeyboard::SetFirmwareVersion(uint8_t major, uint8_t minor) {
  std::lock_guard guard(mutex_);
  firmwareMajor_ = major;
  firmwareMinor_ = minor;
}

void VirtualKeyboard::SetFailOpens(bool fail) {
  std::lock_guard guard(mutex_);
  failOpens_ = fail;
}

void VirtualKeyboard::SetFailFeatureTransfers(bool fail) {
  std::lock_guard guard(mutex_);
  failFeatures_ = fail;
}

void VirtualKeyboard::SetHoldWrites(bool hold) {
  std::lock_guard guard(mutex_);
  holdWrites_ = hold;
}

void VirtualKeyboard::SetReplugOnFactoryReset(bool replug) {
  std::lock_guard guard(mutex_);
  replugOnReset_ = replug;
}

bool VirtualKeyboard::FailOpens() const {
  std::lock_guard guard(mutex_);
  return failOpens_;
}

VirtualKeyboardState VirtualKeyboard::State() const {
  std::lock_guard guard(mutex_);
  return state_;
}

bool VirtualKeyboard::Decode(const uint8_t* data, size_t length) {
  ++state_.reportsReceived;
  if (length < description_.commands.reportLength || data[0] != description_.commands.reportId) return false;
  if (data[1] == 0xF1) {
    ++state_.firmwareQueries;
  } else if (data[1] == 0xF0 && data[2] == 0xAA) {
    ++state_.factoryResets;
    const int resets = state_.factoryResets, queries = state_.firmwareQueries, received = state_.reportsReceived;
    state_ = VirtualKeyboardState{};
    state_.factoryResets = resets;
    state_.firmwareQueries = queries;
    state_.reportsReceived = received;
    return true;
  } else if (data[1] == 0xFF && data[2] == 0xFF && data[3] == 0x20) {
    state_.sideMode = data[6] & 0x0F;
    state_.sideLevel = data[6] >> 4;
  } else if (data[1] == 0xFF && data[2] == 0xFF) {
    state_.effect = data[3];
    state_.brightness = data[4];
    state_.speed = data[5];
    state_.option = data[6];
    state_.direction = data[7];
  }
  return false;
}

bool VirtualKeyboard::ReceiveSetFeature(int usbInterface, const uint8_t* data, size_t length) {
  bool reset = false;
  {
    std::lock_guard guard(mutex_);
    if (!plugged_ || failFeatures_ || !TakesCommand(usbInterface, data, length, false)) return false;
    log_.Append("set-feature", data, length);
    reset = Decode(data, length) && replugOnReset_;
  }
  if (reset) {
    Unplug();
    Plug();
  }
  return true;
}

bool VirtualKeyboard::AnswerGetFeature(int usbInterface, uint8_t* data, size_t length) {
  std::lock_guard guard(mutex_);
  if (!plugged_ || failFeatures_ || !TakesCommand(usbInterface, data, length, false)) return false;
  log_.Append("get-feature", data, length);
  ++state_.reportsReceived;
  std::fill(data + 1, data + length, 0);
  data[1] = firmwareMajor_;
  data[2] = firmwareMinor_;
  return true;
}

void VirtualKeyboard::DeliverWrite(const std::vector<uint8_t>& bytes) {
  bool reset = false;
  {
    std::lock_guard guard(mutex_);
    log_.Append("write", bytes.data(), bytes.size());
    reset = Decode(bytes.data(), bytes.size()) && replugOnReset_;
  }
  if (reset) {
    Unplug();
    Plug();
  }
}

VirtualKeyboard::WriteOutcome VirtualKeyboard::ReceiveWrite(int usbInterface, const uint8_t* data, size_t length,
                                                            uint64_t& ticket) {
  std::vector<uint8_t> bytes;
  {
    std::lock_guard guard(mutex_);
    if (!plugged_ || !TakesCommand(usbInterface, data, length, true)) return WriteOutcome::Refused;
    bytes.assign(data, data + length);
    if (holdWrites_) {
      ticket = nextTicket_++;
      heldWrites_[ticket] = HeldWrite{usbInterface, std::move(bytes)};
      return WriteOutcome::Held;
    }
  }
  DeliverWrite(bytes);
  return WriteOutcome::Done;
}

bool VirtualKeyboard::WaitHeldWrite(uint64_t ticket, uint32_t timeoutMs) {
  std::unique_lock guard(mutex_);
  return writeDelivered_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                  [&] { return heldWrites_.count(ticket) == 0; });
}

size_t VirtualKeyboard::HeldWriteCount() const {
  std::lock_guard guard(mutex_);
  return heldWrites_.size();
}

void VirtualKeyboard::ReleaseHeldWrites() {
  std::map<uint64_t, HeldWrite> held;
  {
    std::lock_guard guard(mutex_);
    held = heldWrites_;
  }
  for (const auto& [ticket, write] : held) DeliverWrite(write.bytes);
  {
    std::lock_guard guard(mutex_);
    for (const auto& [ticket, write] : held) heldWrites_.erase(ticket);
  }
  writeDelivered_.notify_all();
}

void VirtualKeyboard::SetKeySink(KeySink sink) {
  std::lock_guard guard(keyMutex_);
  keySink_ = std::move(sink);
}

void VirtualKeyboard::SetKeyNames(KeyNameResolver resolver) {
  std::lock_guard guard(keyMutex_);
  keyNames_ = std::move(resolver);
}

bool VirtualKeyboard::FindKey(const std::string& text, uint32_t* code) const {
  KeyNameResolver names;
  {
    std::lock_guard guard(keyMutex_);
    names = keyNames_;
  }
  uint32_t found = 0;
  if (!(names && names(text, &found)) && !ParseKeyNumber(text, &found)) return false;
  if (!HasKey(found)) return false;
  *code = found;
  return true;
}

bool VirtualKeyboard::TypeKey(uint32_t code, bool down) {
  if (!HasKey(code) || !Plugged()) return false;
  Type(code, down);
  return true;
}

bool VirtualKeyboard::TypeKeyOnOtherKeyboard(uint32_t code, bool down) {
  if (!HasKey(code)) return false;
  Type(code, down);
  return true;
}

void VirtualKeyboard::Type(uint32_t code, bool down) {
  const uint32_t time = static_cast<uint32_t>(VirtualKeyboardLog::Now());
  std::lock_guard guard(keyMutex_);
  if (keySink_) {
    keySink_(code, down, time);
  } else {
    log_.AppendKey(code, down, "passed");  // no hook: the desktop has it
  }
}

void VirtualKeyboard::LogKey(uint32_t code, bool down, const char* fate) { log_.AppendKey(code, down, fate); }

}  // namespace keyloom::platform
