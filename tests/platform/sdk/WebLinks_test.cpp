/*
 * Checks which addresses may leave the program and how they reach the system's opener. The first
 * fixture replaces the launcher with a lambda that collects argument lists, so the filtering, the
 * log lines and the Opened record are tested without starting a process. The second keeps the real
 * launcher and puts a script named xdg-open on PATH, which shows what a started process really
 * receives.
 */
#include "platform/sdk/WebLinks.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempFolder.h"

using engine::LogLevel;
using engine::WebLinks;

namespace {

using Arguments = std::vector<std::string>;

class WebLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WebLinks::Reset();
    // The lambda holds a pointer to this fixture, so TearDown has to reset WebLinks before the
    // fixture is destroyed.
    WebLinks::SetLauncher([this](const Arguments& arguments) {
      launched_.push_back(arguments);
      return launcherWorks_;
    });
  }
  void TearDown() override { WebLinks::Reset(); }

  std::vector<Arguments> launched_;
  // The lambda reads this at each call, so a test can make the launcher fail after SetUp has
  // installed it.
  bool launcherWorks_ = true;
  engine::LogCapture log_;
};

TEST_F(WebLinksTest, HttpAndHttpsAddressesAreHandedToTheOpenerAsOneArgument) {
  const std::vector<std::string> allowed{
      "https://www.example.com/bastion-stack/privacy-policy",
      "http://example.com",
      "HTTPS://EXAMPLE.COM/Path?q=1&r=2#top",
      "https://user@example.com:8080/a;b=c/%20d",
      "https://[2001:db8::1]/",
  };
  for (const std::string& address : allowed) {
    EXPECT_TRUE(WebLinks::IsAllowed(address)) << address;
    EXPECT_TRUE(WebLinks::Open(address)) << address;
  }
  ASSERT_EQ(launched_.size(), allowed.size());
  for (std::size_t i = 0; i < allowed.size(); ++i) EXPECT_EQ(launched_[i], (Arguments{"xdg-open", allowed[i]}));
  EXPECT_EQ(WebLinks::Opened(), allowed);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(WebLinksTest, EverythingElseIsRefusedWithAnErrorLineAndNeverLaunched) {
  const std::vector<std::string> refused{
      "javascript:alert(document.cookie)",
      "file:///etc/passwd",
      "ftp://example.com/file",
      "mailto:someone@example.com",
      "https://example.com/two words",
      "-https://example.com",
      "--help",
      " https://example.com",
      "https://example.com/\n--new-window",
      "https://example.com/\"quoted\"",
      "https://example.com/`id`",
      "https://example.com/caf\xC3\xA9",
      "",
      "https://",
      "https:///etc/passwd",
      "https://user@/",
      "https://:443/",
      "http:/example.com",
      "example.com",
  };
  for (const std::string& address : refused) {
    EXPECT_FALSE(WebLinks::IsAllowed(address)) << address;
    EXPECT_FALSE(WebLinks::Open(address)) << address;
  }
  EXPECT_TRUE(launched_.empty());
  EXPECT_TRUE(WebLinks::Opened().empty());
  // Only Open logs. If IsAllowed logged as well, there would be two error lines for each address
  // instead of one.
  ASSERT_EQ(log_.Count(LogLevel::Error), refused.size());
  EXPECT_EQ(log_.Lines()[0].text,
            "Refused to open \"javascript:alert(document.cookie)\": only http and https addresses are opened.");
  // Index 8 is the address with the line break, which appears as a question mark. Log lines follow
  // the order of the list, so inserting an address above it shifts this index.
  EXPECT_EQ(log_.Lines()[8].text,
            "Refused to open \"https://example.com/?--new-window\": only http and https addresses are opened.")
      << "control characters never reach the log";
}

TEST_F(WebLinksTest, AnAddressTheOpenerCouldNotTakeIsNotRecorded) {
  launcherWorks_ = false;
  EXPECT_FALSE(WebLinks::Open("https://example.com/"));
  // The launcher was reached once and its false came back through Open, so this is a failed start
  // and not a refusal.
  EXPECT_EQ(launched_.size(), 1u);
  EXPECT_TRUE(WebLinks::Opened().empty());
}

// The real launcher, with a stand-in opener on PATH that writes down the arguments it got.
class WebLinksSpawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WebLinks::Reset();
    if (const char* path = getenv("PATH")) savedPath_ = path;
    std::filesystem::create_directories(Bin());
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    WebLinks::Reset();
  }

  std::string Bin() const { return folder_.File("bin"); }
  std::string Received() const { return folder_.File("received"); }

  void InstallOpener() {
    const std::string script = Bin() + "/xdg-open";
    // The script prints the argument count and then one argument per line. It writes to a .part
    // file and renames it, so the waiting test cannot read a half-written result. The full path
    // /bin/mv is needed because PATH will hold only the Bin folder. The temporary stream closes at
    // the end of this statement, before the script can be run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << Received() << ".part' && /bin/mv '"
                          << Received() << ".part' '" << Received() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Replacing PATH instead of extending it keeps an installed xdg-open from being found.
    setenv("PATH", Bin().c_str(), 1);
  }

  // What the opener received, once it has run (it runs on its own, after Open returns).
  std::string WaitForReceived() const {
    // Waits at most 200 times 25 ms, about 5 seconds. If the file does not appear, the result is
    // an empty string and the caller's comparison fails.
    for (int i = 0; i < 200 && !std::filesystem::exists(Received()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(Received());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test_support::TempFolder folder_;
  std::string savedPath_;
  engine::LogCapture log_;
};

TEST_F(WebLinksSpawnTest, TheOpenerGetsTheAddressVerbatimWithNoShellInBetween) {
  InstallOpener();
  // Through a shell this would run touch and leave a file behind.
  const std::string address = "https://example.com/?q=1;touch$IFS" + folder_.File("pwned") + "&x=$(id)";
  ASSERT_TRUE(WebLinks::IsAllowed(address));
  ASSERT_TRUE(WebLinks::Open(address));
  // The leading 1 is the argument count, so an address split into several words would show here.
  EXPECT_EQ(WaitForReceived(), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder_.File("pwned")));
  EXPECT_EQ(WebLinks::Opened(), (std::vector<std::string>{address}));
}

TEST_F(WebLinksSpawnTest, AMissingOpenerIsAnErrorLine) {
  // Bin exists but is empty, because InstallOpener was not called, so the search for xdg-open
  // finds nothing.
  setenv("PATH", Bin().c_str(), 1);
  EXPECT_FALSE(WebLinks::Open("https://example.com/"));
  EXPECT_TRUE(WebLinks::Opened().empty());
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Could not start xdg-open: No such file or directory."));
}

}  // namespace
