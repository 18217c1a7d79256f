#include "kernel/guest/AssignedF5.h"

#include <chrono>
#include <sstream>

#include "kernel/guest/GuestDevices.h"
#include "platform/VirtualKeys.h"
#include "platform/linux/UinputKeyInjector.h"

namespace keyloom::kernel_test {

AssignedF5::AssignedF5(RecordType type, std::vector<MacroStep> steps, IKeyboardHookListener* first)
    : source_(kSampleVid, kSamplePid), first_(first) {
  KeyRecord record;
  record.code = static_cast<int32_t>(vk::F5);
  record.type = type;
  record.repeat = 1;
  record.steps = std::move(steps);
  records_.records.push_back(record);
  const bool hooked = hook_.Install(&source_);
  injector_ = platform::CreateKeyInjector(&source_);
  assignments_ = std::make_unique<KeyAssignments>(KeyAssignments::Services{
      records_, library_, config_, [] { return true; }, injector_.get(), nullptr, thread_});
  assignments_->Publish();
  assignments_->AttachTo(thread_);  // macros play on the worker thread
  thread_.Start(nullptr);
  hook_.AddListener(first_);
  hook_.AddListener(assignments_.get());
  ok_ = hooked && injector_ != nullptr;
}

AssignedF5::~AssignedF5() {
  hook_.RemoveListener(assignments_.get());
  hook_.RemoveListener(first_);
}

std::string CloneNodeOf(const TestKeyboard& keyboard) {
  std::string clone;
  for (const std::string& node : NodesNamed(SampleTestKeyboard().identity.name)) {
    if (node != keyboard.Node()) clone = node;
  }
  return clone;
}

std::string OwnKeyboardNode() {
  const auto nodes = NodesNamed(platform::linux_input::UinputKeyInjector::kDeviceName);
  return nodes.size() == 1 ? nodes.front() : std::string();
}

int TypeOneAtATime(TestKeyboard& keyboard, const std::string& typed, const std::atomic<int>& seen) {
  std::istringstream tokens(typed);
  std::string token;
  const int before = seen;
  int count = 0;
  while (tokens >> token) {
    keyboard.Key(std::stoi(token.substr(1)), token[0] == '+' ? 1 : 0);
    ++count;
    if (!PumpUntil([&] { return seen >= before + count; }, std::chrono::seconds(5))) return -1;
  }
  return count;
}

}  // namespace keyloom::kernel_test
