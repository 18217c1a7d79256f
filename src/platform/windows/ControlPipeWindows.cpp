#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/ControlPipe.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/Win32Error.h"

namespace keyloom::platform {
namespace {

constexpr DWORD kBufferBytes = 4096;
constexpr std::wstring_view kPipePrefix = L"\\\\.\\pipe\\";
// The longest pipe name the system takes, prefix included.
constexpr size_t kMaxPipeName = 256;

std::string Describe(const char* what, DWORD error) {
  return std::string(what) + ": " + std::strerror(windows::ErrnoFromWin32Error(error)) + " (Windows error " +
         std::to_string(error) + ")";
}

// \\.\pipe\<name>, the prefix in any letter case, the name not empty.
bool IsPipeName(std::wstring_view name) {
  if (name.size() <= kPipePrefix.size() || name.size() > kMaxPipeName) return false;
  for (size_t i = 0; i < kPipePrefix.size(); ++i) {
    if (std::towlower(name[i]) != kPipePrefix[i]) return false;
  }
  return true;
}

// A security descriptor whose only entry lets this process's user in:
// nobody else's programs may write to (type through) the pipe. The default
// one would let every user read it and administrators write.
class OwnerOnlySecurity {
 public:
  bool Make(std::string* why) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      *why = Describe("cannot read this user's identity", GetLastError());
      return false;
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    const bool read = size != 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size);
    const DWORD readError = GetLastError();
    CloseHandle(token);
    if (!read) {
      *why = Describe("cannot read this user's identity", readError);
      return false;
    }
    PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
    PACL acl = reinterpret_cast<PACL>(acl_.data());
    if (!InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
        !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE)) {
      *why = Describe("cannot make the pipe private", GetLastError());
      return false;
    }
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    return true;
  }

  SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

 private:
  // DWORD-aligned storage for the variable-length TOKEN_USER and ACL.
  struct Bytes {
    std::vector<DWORD> words;
    void resize(size_t bytes) { words.assign((bytes + 3) / 4, 0); }
    size_t size() const { return words.size() * 4; }
    void* data() { return words.data(); }
  };
  Bytes user_;
  Bytes acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

// One instance of the pipe, served overlapped: it waits for a writer, reads
// what the writer sends into its own buffer, and when the writer hangs up
// disconnects and waits for the next. At most one operation is in flight,
// on `overlapped_`, whose event is the handle the event loop watches.
class WindowsControlPipe : public IControlPipe {
 public:
  WindowsControlPipe(HANDLE pipe, HANDLE event) : pipe_(pipe), event_(event) { overlapped_.hEvent = event_; }

  ~WindowsControlPipe() override {
    if (state_ == State::Connecting || state_ == State::Reading) {
      // The system writes into overlapped_ and buffer_ until the operation
      // has ended: it must end before they go.
      CancelIoEx(pipe_, &overlapped_);
      DWORD ignored = 0;
      GetOverlappedResult(pipe_, &overlapped_, &ignored, TRUE);
    }
    CloseHandle(pipe_);
    CloseHandle(event_);
  }

  intptr_t Handle() const override { return reinterpret_cast<intptr_t>(event_); }

  // Waits for the first writer; false with the reason when the system
  // refuses.
  bool Start(std::string* why) { return Listen(why); }

  ReadResult Read(char* buffer, size_t size, size_t* got, std::string* why) override {
    *got = 0;
    if (start_ < end_) return Hand(buffer, size, got);
    // Writers that come and go without a byte cost a step each; a bounded
    // number per call keeps the event loop turning, and the set event
    // brings it back.
    for (int step = 0; step < 16; ++step) {
      switch (state_) {
        case State::Idle:
          if (!Listen(why)) return ReadResult::Ended;
          if (state_ == State::Connecting) return ReadResult::Drained;
          break;
        case State::Connecting: {
          DWORD ignored = 0;
          if (GetOverlappedResult(pipe_, &overlapped_, &ignored, FALSE)) {
            state_ = State::Connected;
            break;
          }
          const DWORD error = GetLastError();
          if (error == ERROR_IO_INCOMPLETE) return ReadResult::Drained;
          // A writer that came and went before the wait saw it: read what
          // it left, then the broken pipe lets the next one in.
          if (error == ERROR_NO_DATA || error == ERROR_PIPE_CONNECTED) {
            state_ = State::Connected;
            break;
          }
          *why = Describe("waiting for a writer failed", error);
          state_ = State::Failed;
          return ReadResult::Ended;
        }
        case State::Connected:
          ResetEvent(event_);
          if (ReadFile(pipe_, buffer_, kBufferBytes, nullptr, &overlapped_)) {
            state_ = State::Reading;  // done already; its result is taken below
            break;
          }
          switch (const DWORD error = GetLastError()) {
            case ERROR_IO_PENDING:
              state_ = State::Reading;
              return ReadResult::Drained;
            case ERROR_BROKEN_PIPE:
            case ERROR_PIPE_NOT_CONNECTED:
              HangUp();
              break;
            default:
              *why = Describe("reading failed", error);
              state_ = State::Failed;
              return ReadResult::Ended;
          }
          break;
        case State::Reading: {
          DWORD read = 0;
          if (!GetOverlappedResult(pipe_, &overlapped_, &read, FALSE)) {
            const DWORD error = GetLastError();
            if (error == ERROR_IO_INCOMPLETE) return ReadResult::Drained;
            if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) {
              HangUp();
              break;
            }
            *why = Describe("reading failed", error);
            state_ = State::Failed;
            return ReadResult::Ended;
          }
          state_ = State::Connected;
          if (read == 0) break;  // a write of no bytes
          start_ = 0;
          end_ = read;
          return Hand(buffer, size, got);
        }
        case State::Failed:
          *why = "the pipe failed before";
          return ReadResult::Ended;
      }
    }
    SetEvent(event_);
    return ReadResult::Drained;
  }

 private:
  enum class State {
    Idle,        // no writer, no wait in flight
    Connecting,  // waiting for a writer
    Connected,   // a writer, no read in flight
    Reading,     // a read in flight
    Failed,
  };

  bool Listen(std::string* why) {
    ResetEvent(event_);
    if (ConnectNamedPipe(pipe_, &overlapped_)) {
      state_ = State::Connected;
      return true;
    }
    switch (const DWORD error = GetLastError()) {
      case ERROR_IO_PENDING:
        state_ = State::Connecting;
        return true;
      case ERROR_PIPE_CONNECTED:  // a writer came before the wait began
      case ERROR_NO_DATA:         // and has gone again: read what it left
        state_ = State::Connected;
        return true;
      default:
        *why = Describe("cannot wait for a writer", error);
        state_ = State::Failed;
        return false;
    }
  }

  void HangUp() {
    DisconnectNamedPipe(pipe_);
    state_ = State::Idle;
  }

  ReadResult Hand(char* buffer, size_t size, size_t* got) {
    const size_t count = std::min(size, end_ - start_);
    std::memcpy(buffer, buffer_ + start_, count);
    start_ += count;
    *got = count;
    // Nothing is in flight to signal the event: it is set so that the event
    // loop comes back for more (Read then starts the next operation).
    SetEvent(event_);
    return ReadResult::Data;
  }

  HANDLE pipe_;
  HANDLE event_;
  OVERLAPPED overlapped_{};
  State state_ = State::Idle;
  char buffer_[kBufferBytes];
  size_t start_ = 0;
  size_t end_ = 0;
};

}  // namespace

std::unique_ptr<IControlPipe> OpenControlPipe(const std::string& path, std::string* why) {
  const auto fail = [why](std::string reason) {
    *why = std::move(reason);
    return nullptr;
  };
  std::wstring name;
  if (!windows::WidenUtf8(path, name) || !IsPipeName(name)) {
    return fail("it is not a pipe name (\\\\.\\pipe\\<name>)");
  }
  OwnerOnlySecurity security;
  if (!security.Make(why)) return nullptr;
  // One instance, made by keyloom alone: a pipe of that name that exists
  // already belongs to another program, which would read what is meant for
  // the keyboard. Remote writers are turned away by the system.
  const HANDLE pipe = CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, kBufferBytes, 0,
      security.Attributes());
  if (pipe == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY) {
      return fail("another program serves a pipe of this name already");
    }
    return fail(Describe("cannot make it", error));
  }
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!event) {
    const DWORD error = GetLastError();
    CloseHandle(pipe);
    return fail(Describe("cannot make its event", error));
  }
  auto served = std::make_unique<WindowsControlPipe>(pipe, event);
  if (!served->Start(why)) return nullptr;
  return served;
}

bool WriteToControlPipe(const std::string& path, std::string_view bytes, uint32_t timeoutMs, std::string* why) {
  std::wstring name;
  if (!windows::WidenUtf8(path, name) || !IsPipeName(name)) {
    *why = "it is not a pipe name (\\\\.\\pipe\\<name>)";
    return false;
  }
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  HANDLE pipe = INVALID_HANDLE_VALUE;
  for (;;) {
    pipe = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    const ULONGLONG now = GetTickCount64();
    // Not there yet (keyloom is starting), or busy (keyloom has not yet let
    // the last writer go): both pass.
    const bool waitable = error == ERROR_FILE_NOT_FOUND || error == ERROR_PIPE_BUSY;
    if (!waitable || now >= deadline) {
      *why = error == ERROR_FILE_NOT_FOUND ? "nobody serves the pipe" : Describe("cannot connect", error);
      return false;
    }
    const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 20));
    // WaitNamedPipeW returns at once for a name nobody serves.
    if (error == ERROR_PIPE_BUSY) {
      WaitNamedPipeW(name.c_str(), wait);
    } else {
      Sleep(wait);
    }
  }
  bool written = true;
  while (!bytes.empty()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(pipe, bytes.data(), chunk, &wrote, nullptr)) {
      *why = Describe("cannot write", GetLastError());
      written = false;
      break;
    }
    bytes.remove_prefix(wrote);
  }
  // The bytes stay in the pipe for keyloom to read after the hang-up.
  CloseHandle(pipe);
  return written;
}

}  // namespace keyloom::platform
