/*
 * Stands in for analytics, social and device services on local state. Each analytics event becomes
 * one JSON line appended to a file, unless recording is switched off. The social part counts calls
 * and plays back a chosen init result, and the device part reports a platform that tests can
 * replace. Each part keeps its state in a function-local static that its Reset puts back to the
 * defaults.
 */
#include "platform/sdk/Analytics.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "platform/reflect/Data.h"
#include "platform/reflect/JsonText.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

// started is the zero point of the event times. It is taken when the state is first used and again
// at Reset, which also restarts the sequence.
struct AnalyticsState {
  bool enabled = true;
  bool offForRun = false;
  bool initialized = false;
  int initCalls = 0;
  TrackingAuthorization answer = TrackingAuthorization::Authorized;
  std::string folder;
  std::size_t rotateBytes = Analytics::kDefaultRotateBytes;
  std::int64_t sequence = 0;
  Clock::time_point started = Clock::now();
};

AnalyticsState& State() {
  static AnalyticsState state;
  return state;
}

void Write(Data event) {
  AnalyticsState& state = State();
  // Checked before the sequence number is taken, so events dropped while recording is off leave no
  // gap in the numbering.
  if (!Analytics::IsEnabled()) return;
  const double seconds = std::chrono::duration<double>(Clock::now() - state.started).count();
  Data line = Data::MakeObject();
  line.Set("seq", Data(++state.sequence));
  // Rounded to whole milliseconds: 1.23456 seconds is written as 1.235.
  line.Set("t", Data(std::round(seconds * 1000.0) / 1000.0));
  for (auto& [key, value] : event.members()) line.Set(key, std::move(value));
  // Events sent before Initialize are written too; this field tells them apart.
  line.Set("initialized", Data(state.initialized));
  // The writer escapes every string (quotes, control characters), so a name cannot break a line.
  Files::AppendLineAtomic(Analytics::FilePath(), json::Write(line) + "\n", state.rotateBytes);
}

struct SocialState {
  bool initialized = false;
  bool failNext = false;
  int activations = 0;
  int initCalls = 0;
  SocialSdk::GameShown onShown = nullptr;
};

SocialState& Social() {
  static SocialState state;
  return state;
}

std::optional<RuntimePlatform>& PretendPlatform() {
  static std::optional<RuntimePlatform> platform;
  return platform;
}
}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "";
}

// Answers through exactly one listener method, before returning, so the listener must be ready for
// the call at once.
void Analytics::RequestTrackingAuthorization(TrackingAuthorizationListener& listener) {
  switch (State().answer) {
    case TrackingAuthorization::NotDetermined:
      listener.TrackingNotDetermined();
      break;
    case TrackingAuthorization::Restricted:
      listener.TrackingRestricted();
      break;
    case TrackingAuthorization::Denied:
      listener.TrackingDenied();
      break;
    case TrackingAuthorization::Authorized:
      listener.TrackingAuthorized();
      break;
  }
}

void Analytics::SetTrackingAnswer(TrackingAuthorization answer) { State().answer = answer; }

void Analytics::Initialize() {
  ++State().initCalls;
  State().initialized = true;
}

bool Analytics::IsInitialized() { return State().initialized; }
int Analytics::InitializeCalls() { return State().initCalls; }

void Analytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
  Write(Data(Data::Members{{"kind", Data("progression")},
                           {"status", Data(ProgressionStatusName(status))},
                           {"progression", Data(progression)}}));
}

void Analytics::NewDesignEvent(std::string_view eventId) {
  Write(Data(Data::Members{{"kind", Data("design")}, {"id", Data(eventId)}}));
}

void Analytics::SetEnabled(bool enabled) { State().enabled = enabled; }
void Analytics::SetOffForRun(bool off) { State().offForRun = off; }
// The two switches are independent: SetEnabled(true) does not bring back recording that was turned
// off for the run.
bool Analytics::IsEnabled() { return State().enabled && !State().offForRun; }
void Analytics::SetFolder(const std::string& folder) { State().folder = folder; }

// Worked out anew for each event, so a changed folder takes effect from the next line on.
std::string Analytics::FilePath() {
  const std::string& folder = State().folder;
  return (folder.empty() ? DataFolder::Path() : folder) + "/" + kFileName;
}

void Analytics::SetRotateBytes(std::size_t bytes) { State().rotateBytes = bytes; }
// Reads the sequence number, so it starts from zero again after Reset.
int Analytics::EventsWritten() { return static_cast<int>(State().sequence); }

void Analytics::Reset() { State() = AnalyticsState{}; }

bool SocialSdk::IsInitialized() { return Social().initialized; }

void SocialSdk::Init(InitComplete onComplete, GameShown onShown) {
  // All state is settled before onComplete runs, so the callback can ask IsInitialized. It is
  // called after a failed init as well, and that question is how the caller learns the result.
  SocialState& social = Social();
  ++social.initCalls;
  social.onShown = onShown;
  social.initialized = !social.failNext;
  // A requested failure is used up by one Init; the next one succeeds unless SetInitFails is
  // called again.
  social.failNext = false;
  if (onComplete) onComplete();
}

void SocialSdk::ActivateApp() { ++Social().activations; }
int SocialSdk::Activations() { return Social().activations; }
int SocialSdk::InitCalls() { return Social().initCalls; }
void SocialSdk::SetInitFails(bool fails) { Social().failNext = fails; }

// Plays the part of the service reporting the game shown or hidden; without a callback from Init
// it does nothing.
void SocialSdk::ShowGame(bool shown) {
  if (Social().onShown) Social().onShown(shown);
}

void SocialSdk::Reset() { Social() = SocialState{}; }

// Linux unless a test has set another platform; Device::Reset removes that override.
RuntimePlatform Device::Platform() { return PretendPlatform().value_or(RuntimePlatform::Linux); }
void Device::SetPlatformForTests(RuntimePlatform platform) { PretendPlatform() = platform; }
void Device::Reset() { PretendPlatform().reset(); }

}  // namespace engine
