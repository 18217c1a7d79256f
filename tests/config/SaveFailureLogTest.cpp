#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "config/SaveFailureLog.h"

namespace keyloom {
namespace {

TEST(SaveFailureLog, EachFileIsReportedOnce_AndALateListenerHearsOfEarlierFailures) {
  SaveFailureLog log;
  log.Report("/p/macro.xml", platform::FileStatus::FromErrno(EROFS));
  log.Report("/p/macro.xml", platform::FileStatus::FromErrno(ENOSPC));  // the same file again
  std::vector<std::string> heard;
  log.SetListener([&heard](const SaveFailure& f) { heard.push_back(f.path + " " + platform::Describe(f.status)); });
  EXPECT_EQ(heard, std::vector<std::string>{"/p/macro.xml the folder is read-only"});

  // The lighting files fail on their writer's thread.
  std::thread([&log] { log.Report("/p/ledeffect.xml", platform::FileStatus::FromErrno(ENOSPC)); }).join();
  EXPECT_EQ(heard, (std::vector<std::string>{"/p/macro.xml the folder is read-only",
                                             "/p/ledeffect.xml the disk is full"}));
  log.SetListener(nullptr);
  log.Report("/p/record.xml", platform::FileStatus::FromErrno(EIO));
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(log.Reported().size(), 3u);
}

// A read-only folder of the user's files is told once, on the terminal and
// to the window; the files in it that then fail add nothing, files
// elsewhere still do.
TEST(SaveFailureLog, AFolderToldAsAWhole_SilencesItsFilesButNotOthers) {
  SaveFailureLog log;
  std::vector<std::string> heard;
  log.SetListener([&heard](const SaveFailure& f) { heard.push_back(f.path + " " + platform::Describe(f.status)); });
  testing::internal::CaptureStderr();
  log.ReportFolder("/p", platform::FileStatus::FromErrno(EROFS));
  log.ReportFolder("/p", platform::FileStatus::FromErrno(EROFS));
  log.Report("/p/macro.xml", platform::FileStatus::FromErrno(EROFS));
  log.Report("/p/sidemodel.xml", platform::FileStatus::FromErrno(EROFS));
  log.Report("/px/macro.xml", platform::FileStatus::FromErrno(ENOSPC));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "keyloom: /p: the folder is read-only; keyloom uses the files there, but changes stay in memory only\n"
            "keyloom: could not save /px/macro.xml (the disk is full); the change stays in memory only\n");
  EXPECT_EQ(heard, (std::vector<std::string>{"/p the folder is read-only", "/px/macro.xml the disk is full"}));
}

}  // namespace
}  // namespace keyloom
