// The virtual keyboard's control pipe on Windows: keyloom serves a named
// pipe, writers come one after another, and what they write arrives as
// whole lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ControlPipe.h"
#include "platform/virtual/ControlLineBuffer.h"
#include "platform/windows/Utf16.h"

namespace keyloom::platform {
namespace {

using namespace std::chrono_literals;

// A pipe name of this test's own.
std::string FreshPipeName() {
  static int counter = 0;
  return "\\\\.\\pipe\\keyloom-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// A writer as a script or test program is one: connects (waiting while the
// pipe is busy with the writer before), writes, hangs up when it goes.
class Writer {
 public:
  explicit Writer(const std::string& name) {
    std::wstring wide;
    windows::WidenUtf8(name, wide);
    for (int attempt = 0; attempt < 100 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
      handle_ = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE) WaitNamedPipeW(wide.c_str(), 50);
    }
  }
  ~Writer() { HangUp(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool Connected() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Write(std::string_view bytes) {
    DWORD wrote = 0;
    return WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
           wrote == bytes.size();
  }
  void HangUp() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

HANDLE EventOf(const IControlPipe& pipe) { return reinterpret_cast<HANDLE>(pipe.Handle()); }

// What keyloom's event loop does: waits for the pipe's event and reads
// until the pipe has nothing, cutting lines, until `lines` lines have come
// or the time is up.
struct Received {
  std::vector<std::string> lines;
  int overlong = 0;
  bool ended = false;
};

void Serve(IControlPipe& pipe, Received& received, size_t lines, std::chrono::milliseconds patience = 5s) {
  ControlLineBuffer buffer;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  char bytes[512];  // smaller than the pipe's buffer: a read comes in bites
  while (received.lines.size() < lines && !received.ended && std::chrono::steady_clock::now() < deadline) {
    if (WaitForSingleObject(EventOf(pipe), 50) != WAIT_OBJECT_0) continue;
    for (;;) {
      size_t got = 0;
      std::string why;
      const IControlPipe::ReadResult result = pipe.Read(bytes, sizeof bytes, &got, &why);
      if (result == IControlPipe::ReadResult::Drained) break;
      if (result == IControlPipe::ReadResult::Ended) {
        ADD_FAILURE() << "the pipe ended: " << why;
        received.ended = true;
        break;
      }
      buffer.Feed(
          std::string_view(bytes, got), [&](std::string_view line) { received.lines.emplace_back(line); },
          [&](std::string_view) { ++received.overlong; });
    }
  }
}

std::unique_ptr<IControlPipe> Open(const std::string& name) {
  std::string why;
  std::unique_ptr<IControlPipe> pipe = OpenControlPipe(name, &why);
  EXPECT_NE(pipe, nullptr) << why;
  return pipe;
}

struct WritersCase {
  const char* name;
  // One entry per writer, one after another; each writes its pieces apart
  // and hangs up.
  std::vector<std::vector<std::string>> writers;
  std::vector<std::string> lines;
  int overlong;
};
std::ostream& operator<<(std::ostream& out, const WritersCase& c) { return out << c.name; }

std::vector<std::string> ManyLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("firmware 1." + std::to_string(i % 256) + std::string(40, ' '));
  return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class ControlPipeWriters : public ::testing::TestWithParam<WritersCase> {};

TEST_P(ControlPipeWriters, ArriveAsWholeLinesInTheOrderWritten) {
  const WritersCase& c = GetParam();
  const std::string name = FreshPipeName();
  const std::unique_ptr<IControlPipe> pipe = Open(name);
  ASSERT_NE(pipe, nullptr);
  std::thread writers([&] {
    for (const std::vector<std::string>& pieces : c.writers) {
      Writer writer(name);
      ASSERT_TRUE(writer.Connected()) << "writer " << &pieces - c.writers.data() << " never got in";
      for (const std::string& piece : pieces) {
        EXPECT_TRUE(writer.Write(piece));
        std::this_thread::sleep_for(10ms);
      }
    }
  });
  Received received;
  Serve(*pipe, received, c.lines.size());
  writers.join();
  EXPECT_EQ(received.lines, c.lines);
  EXPECT_EQ(received.overlong, c.overlong);
}

const std::string kTooLong(3 * ControlLineBuffer::kMaxLineBytes, 'x');

INSTANTIATE_TEST_SUITE_P(
    Writers, ControlPipeWriters,
    ::testing::Values(
        WritersCase{"OneWriterSeveralLines", {{"plug\nunplug\n\n"}}, {"plug", "unplug", ""}, 0},
        WritersCase{"LineSplitAcrossWrites", {{"fir", "mware 1", ".2\ntap ", "Pad Enter\n"}},
                    {"firmware 1.2", "tap Pad Enter"}, 0},
        WritersCase{"SecondWriterAfterTheFirstHungUp", {{"unplug\n"}, {"plug\n"}}, {"unplug", "plug"}, 0},
        WritersCase{"FiveWritersOneAfterAnother", {{"a\n"}, {"b\n"}, {"c\n"}, {"d\n"}, {"e\n"}},
                    {"a", "b", "c", "d", "e"}, 0},
        WritersCase{"LineTooLong_IsDroppedAndTheNextArrives", {{kTooLong, "\nplug\n"}}, {"plug"}, 1},
        WritersCase{"MoreThanThePipeHoldsAtOnce", {{Joined(ManyLines(400))}}, ManyLines(400), 0},
        WritersCase{"CommandPromptLineEnds", {{"unplug \r\n"}}, {"unplug \r"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An idle event loop must not spin: the event is signalled only while
// something waits (data, a writer come or gone), never while the pipe
// waits for its next writer or its writer's next bytes.
TEST(ControlPipeWindows, EventIsSignalledOnlyWhileSomethingWaits) {
  const std::string name = FreshPipeName();
  const std::unique_ptr<IControlPipe> pipe = Open(name);
  ASSERT_NE(pipe, nullptr);
  const auto drain = [&] {
    char bytes[64];
    size_t got = 0;
    std::string why;
    std::string all;
    IControlPipe::ReadResult result;
    while ((result = pipe->Read(bytes, sizeof bytes, &got, &why)) == IControlPipe::ReadResult::Data) {
      all.append(bytes, got);
    }
    EXPECT_EQ(result, IControlPipe::ReadResult::Drained) << why;
    return all;
  };
  EXPECT_EQ(WaitForSingleObject(EventOf(*pipe), 0), WAIT_TIMEOUT) << "no writer yet";

  Writer writer(name);
  ASSERT_TRUE(writer.Connected());
  ASSERT_TRUE(writer.Write("plug\n"));
  ASSERT_EQ(WaitForSingleObject(EventOf(*pipe), 2000), WAIT_OBJECT_0);
  std::string read = drain();
  if (read.empty()) {  // the connection came first, the bytes after it
    ASSERT_EQ(WaitForSingleObject(EventOf(*pipe), 2000), WAIT_OBJECT_0);
    read = drain();
  }
  EXPECT_EQ(read, "plug\n");
  EXPECT_EQ(WaitForSingleObject(EventOf(*pipe), 100), WAIT_TIMEOUT) << "the writer is quiet";

  writer.HangUp();
  ASSERT_EQ(WaitForSingleObject(EventOf(*pipe), 2000), WAIT_OBJECT_0) << "the hang-up wakes the loop";
  EXPECT_EQ(drain(), "");
  EXPECT_EQ(WaitForSingleObject(EventOf(*pipe), 100), WAIT_TIMEOUT) << "waiting for the next writer";

  Writer next(name);
  ASSERT_TRUE(next.Connected()) << "the next writer gets in";
}

struct RefusedName {
  const char* name;
  const char* path;
};
std::ostream& operator<<(std::ostream& out, const RefusedName& c) { return out << c.name; }

const std::string kLongName = "\\\\.\\pipe\\" + std::string(300, 'x');

class ControlPipeRefuses : public ::testing::TestWithParam<RefusedName> {};

TEST_P(ControlPipeRefuses, AnythingButAPipeName) {
  std::string why;
  EXPECT_EQ(OpenControlPipe(GetParam().path, &why), nullptr);
  EXPECT_NE(why.find("not a pipe name"), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ControlPipeRefuses,
    ::testing::Values(RefusedName{"FileName", "C:\\Users\\me\\keyboard.ctl"}, RefusedName{"PrefixAlone", "\\\\.\\pipe\\"},
                      RefusedName{"Empty", ""}, RefusedName{"AnotherMachine", "\\\\server\\pipe\\keyloom"},
                      RefusedName{"NotUtf8", "\\\\.\\pipe\\\xff\xfe"},
                      RefusedName{"LongerThanTheSystemTakes", kLongName.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlPipeWindows, NameInAnyLetterCaseAndLanguage_IsServed) {
  const std::string name = "\\\\.\\PIPE\\keyloom-клавиатура-" + std::to_string(GetCurrentProcessId());
  const std::unique_ptr<IControlPipe> pipe = Open(name);
  ASSERT_NE(pipe, nullptr);
  std::string why;
  std::thread writer([&] { EXPECT_TRUE(WriteToControlPipe(name, "tap F5\n", 5000, &why)) << why; });
  Received received;
  Serve(*pipe, received, 1);
  writer.join();
  EXPECT_EQ(received.lines, std::vector<std::string>{"tap F5"});
}

// What the documentation tells a person to type: `echo` in a command
// prompt, one command after another, each a writer of its own.
TEST(ControlPipeWindows, CommandPromptEcho_ArrivesAsLines) {
  const std::string name = FreshPipeName();
  const std::unique_ptr<IControlPipe> pipe = Open(name);
  ASSERT_NE(pipe, nullptr);
  std::wstring wideName;
  ASSERT_TRUE(windows::WidenUtf8(name, wideName));
  std::thread prompt([&] {
    for (const std::wstring command : {L"tap F5", L"unplug"}) {
      std::wstring line = L"cmd.exe /c echo " + command + L"> " + wideName;
      STARTUPINFOW startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION process{};
      ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                 &startup, &process));
      EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
      DWORD status = 1;
      GetExitCodeProcess(process.hProcess, &status);
      EXPECT_EQ(status, 0u);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  });
  Received received;
  Serve(*pipe, received, 2, 30s);
  prompt.join();
  EXPECT_EQ(received.lines, (std::vector<std::string>{"tap F5\r", "unplug\r"}));
}

// Another program serving the name first would read what is meant for the
// keyboard: keyloom does not join it, and the first server goes on.
TEST(ControlPipeWindows, NameServedAlready_IsRefused) {
  const std::string name = FreshPipeName();
  const std::unique_ptr<IControlPipe> first = Open(name);
  ASSERT_NE(first, nullptr);
  std::string why;
  EXPECT_EQ(OpenControlPipe(name, &why), nullptr);
  EXPECT_NE(why.find("another program"), std::string::npos) << why;
  std::thread writer([&] {
    std::string writeWhy;
    EXPECT_TRUE(WriteToControlPipe(name, "plug\n", 5000, &writeWhy)) << writeWhy;
  });
  Received received;
  Serve(*first, received, 1);
  writer.join();
  EXPECT_EQ(received.lines, std::vector<std::string>{"plug"});
}

// The writer helper waits while another writer has the pipe, then gets in.
TEST(ControlPipeWindows, WriteToControlPipe_WaitsForTheWriterBefore) {
  const std::string name = FreshPipeName();
  const std::unique_ptr<IControlPipe> pipe = Open(name);
  ASSERT_NE(pipe, nullptr);
  auto first = std::make_unique<Writer>(name);
  ASSERT_TRUE(first->Connected());
  std::string why;
  bool second = false;
  std::thread helper([&] { second = WriteToControlPipe(name, "unplug\n", 5000, &why); });
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(first->Write("plug\n"));
  first.reset();
  Received received;
  Serve(*pipe, received, 2);
  helper.join();
  EXPECT_TRUE(second) << why;
  EXPECT_EQ(received.lines, (std::vector<std::string>{"plug", "unplug"}));
}

// keyloom starting: the writer waits for the pipe to appear, within its
// patience, and gives up with a reason after it.
TEST(ControlPipeWindows, WriteToControlPipe_WaitsForThePipeToAppearWithinItsPatience) {
  const std::string name = FreshPipeName();
  std::string why;
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(WriteToControlPipe(name, "plug\n", 300, &why));
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 3s);
  EXPECT_NE(why.find("nobody serves"), std::string::npos) << why;

  bool written = false;
  std::thread writer([&] { written = WriteToControlPipe(name, "plug\n", 5000, &why); });
  std::this_thread::sleep_for(200ms);
  const std::unique_ptr<IControlPipe> pipe = Open(name);
  ASSERT_NE(pipe, nullptr);
  Received received;
  Serve(*pipe, received, 1);
  writer.join();
  EXPECT_TRUE(written) << why;
  EXPECT_EQ(received.lines, std::vector<std::string>{"plug"});
}

// keyloom's end going (keyloom quits) while a writer is connected and a
// read is in flight: the writer's next write fails rather than hanging,
// nobody can connect any more, and the name is free for the next keyloom.
TEST(ControlPipeWindows, ServerEndGone_WriterFailsAndTheNameIsFreeAgain) {
  const std::string name = FreshPipeName();
  std::unique_ptr<IControlPipe> pipe = Open(name);
  ASSERT_NE(pipe, nullptr);
  Writer writer(name);
  ASSERT_TRUE(writer.Connected());
  ASSERT_TRUE(writer.Write("plug\n"));
  Received received;
  Serve(*pipe, received, 1);
  ASSERT_EQ(received.lines, std::vector<std::string>{"plug"});

  pipe.reset();
  EXPECT_FALSE(writer.Write("unplug\n"));
  std::string why;
  EXPECT_FALSE(WriteToControlPipe(name, "unplug\n", 200, &why));

  const std::unique_ptr<IControlPipe> again = Open(name);
  ASSERT_NE(again, nullptr);
  std::thread next([&] {
    std::string nextWhy;
    EXPECT_TRUE(WriteToControlPipe(name, "replug\n", 5000, &nextWhy)) << nextWhy;
  });
  Received more;
  Serve(*again, more, 1);
  next.join();
  EXPECT_EQ(more.lines, std::vector<std::string>{"replug"});
}

}  // namespace
}  // namespace keyloom::platform
