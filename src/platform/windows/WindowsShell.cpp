#include "platform/windows/WindowsShell.h"

#include <windows.h>

#include <shellapi.h>

namespace keyloom::platform::windows {
namespace {

class WindowsShell final : public IShell {
 public:
  bool Open(const std::wstring& path, const std::wstring& arguments) override {
    if (path.empty()) return false;
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", path.c_str(),
                                           arguments.empty() ? nullptr : arguments.c_str(), nullptr, SW_SHOWNORMAL);
    // The documented test: values above 32 mean the start succeeded.
    return reinterpret_cast<INT_PTR>(result) > 32;
  }

  bool LockWorkStation() override { return ::LockWorkStation() != FALSE; }
};

}  // namespace

std::unique_ptr<IShell> MakeWindowsShell() { return std::make_unique<WindowsShell>(); }

}  // namespace keyloom::platform::windows
