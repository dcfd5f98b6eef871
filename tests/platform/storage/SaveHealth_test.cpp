/*
 * Checks how failed saves become notices: an error number gives a reason, the reason gives a
 * notice, and the listener hears it once per outage. The state is static and outlives a test, so
 * the fixture resets it before and after each one and gathers the accepted notices in a list.
 */
#include "platform/storage/SaveHealth.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace engine {
namespace {

using SaveHealth::Source;

class SaveHealthTest : public ::testing::Test {
 protected:
  void SetUp() override { SaveHealth::Reset(); }
  void TearDown() override {
    // The listener holds a pointer to this fixture, so it has to go before the fixture does.
    SaveHealth::SetListener(nullptr);
    SaveHealth::Reset();
  }
  void Listen() {
    SaveHealth::SetListener([this](const std::string& notice) {
      notices.push_back(notice);
      // True accepts the notice; false leaves it waiting for the next listener.
      return true;
    });
  }
  std::vector<std::string> notices;
};

TEST_F(SaveHealthTest, AFullDiskIsCalledSo) {
  const std::pair<int, const char*> reasons[] = {
      {ENOSPC, "disk full"}, {EDQUOT, "disk full"}, {EIO, "disk I/O error"}, {EROFS, "Read-only file system"}};
  for (const auto& [error, reason] : reasons) EXPECT_EQ(SaveHealth::ReasonFor(error), reason) << error;
  EXPECT_EQ(SaveHealth::NoticeFor(SaveHealth::ReasonFor(ENOSPC)), "progress cannot be saved: disk full");
}

TEST_F(SaveHealthTest, OneNoticePerOutageWhicheverSourceFails) {
  Listen();
  EXPECT_TRUE(SaveHealth::ReportFailure(Source::Store, "disk full"));
  EXPECT_FALSE(SaveHealth::ReportFailure(Source::Records, "disk full"));
  EXPECT_FALSE(SaveHealth::ReportFailure(Source::Store, "disk full"));
  SaveHealth::ReportSuccess(Source::Store);
  EXPECT_TRUE(SaveHealth::Failing()) << "the records still fail";
  SaveHealth::ReportSuccess(Source::Records);
  EXPECT_FALSE(SaveHealth::Failing());
  // Both sources have recovered by now, so this failure opens a new outage and earns a second
  // notice.
  SaveHealth::ReportFailure(Source::Records, "disk I/O error");
  EXPECT_EQ(notices, (std::vector<std::string>{"progress cannot be saved: disk full",
                                               "progress cannot be saved: disk I/O error"}));
}

TEST_F(SaveHealthTest, ANoticeNobodyCouldShowIsToldToTheNextListener) {
  SaveHealth::ReportFailure(Source::Store, "disk full");
  int refusals = 0;
  // The count is never below zero, so this listener notes the offer and refuses it.
  SaveHealth::SetListener([&](const std::string&) { return ++refusals < 0; });  // nowhere to show it
  EXPECT_EQ(refusals, 1);
  Listen();
  // The first call took the waiting notice, so this one must add nothing to the list.
  Listen();
  EXPECT_EQ(notices, std::vector<std::string>{"progress cannot be saved: disk full"});
}

}  // namespace
}  // namespace engine
