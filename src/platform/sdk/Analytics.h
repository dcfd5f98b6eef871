#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class ProgressionStatus : std::uint8_t { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

enum class TrackingAuthorization : std::uint8_t { NotDetermined, Restricted, Denied, Authorized };

// Hears the player's answer to the tracking-authorisation request: exactly one call per request.
class TrackingAuthorizationListener {
 public:
  virtual ~TrackingAuthorizationListener() = default;
  virtual void TrackingNotDetermined() = 0;
  virtual void TrackingRestricted() = 0;
  virtual void TrackingDenied() = 0;
  virtual void TrackingAuthorized() = 0;
};

// The analytics service, simulated: each event is one JSON line appended to a file in the data
// folder ("analytics.jsonl"), in a form a real pipeline could ingest:
//   {"seq":1,"t":12.5,"kind":"progression","status":"start","progression":"3","initialized":true}
//   {"seq":2,"t":20.0,"kind":"design","id":"Upgrades : Distance_2","initialized":true}
// "seq" counts the run's events from 1, "t" is seconds of real time since the service's start,
// "initialized" tells an event sent before the service was started (it is kept all the same).
// Nothing about the player or the machine is written. The file is rotated at a size limit to
// "analytics.jsonl.1". While switched off (--analytics-off, the settings switch) nothing is
// written. Main thread only.
class Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr std::size_t kDefaultRotateBytes = 1024 * 1024;

  static void RequestTrackingAuthorization(TrackingAuthorizationListener& listener);
  // The answer the simulated player gives (Authorized unless told otherwise).
  static void SetTrackingAnswer(TrackingAuthorization answer);
  static void Initialize();
  static bool IsInitialized();
  static int InitializeCalls();

  static void NewProgressionEvent(ProgressionStatus status, std::string_view progression);
  static void NewDesignEvent(std::string_view eventId);

  // The settings switch; --analytics-off turns the service off for the whole run whatever it says.
  static void SetEnabled(bool enabled);
  static void SetOffForRun(bool off);
  static bool IsEnabled();
  // The folder of the events file; empty (the default) means the data folder.
  static void SetFolder(const std::string& folder);
  static std::string FilePath();
  static void SetRotateBytes(std::size_t bytes);
  static int EventsWritten();

  static void Reset();
};

// The social network's start-up and its app-activation record, simulated.
class SocialSdk {
 public:
  using InitComplete = void (*)();
  using GameShown = void (*)(bool isGameShown);

  static bool IsInitialized();
  // Calls `onComplete` once, at once; `onShown` whenever the network's own screen covers the game
  // (false) and leaves it again (true).
  static void Init(InitComplete onComplete, GameShown onShown);
  static void ActivateApp();
  static int Activations();
  static int InitCalls();
  // The next Init fails: the network stays uninitialised.
  static void SetInitFails(bool fails);
  // The network's screen covers the game (false) or leaves it (true): calls the shown handler.
  static void ShowGame(bool shown);
  static void Reset();
};

// Which operating system the game runs on; a test may pretend.
enum class RuntimePlatform : std::uint8_t { Linux, Android, IPhonePlayer };
class Device {
 public:
  static RuntimePlatform Platform();
  static void SetPlatformForTests(RuntimePlatform platform);
  static void Reset();
};

}  // namespace engine
