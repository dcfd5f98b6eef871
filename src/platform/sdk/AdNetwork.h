#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the simulated ad network behaves, so that every answer a real one gives can be seen: ads
// that load quickly, no ad to fill a request, ads that load slowly, or no network at all (the
// device's reachability follows it).
enum class AdNetworkMode : std::uint8_t { Ready, NoFill, SlowLoad, Offline };
// "ready", "no-fill", "slow-load", "offline".
std::optional<AdNetworkMode> AdNetworkModeFromName(std::string_view name);
const char* AdNetworkModeName(AdNetworkMode mode);

enum class NetworkReachability : std::uint8_t {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};
enum class AdFormat : std::uint8_t { Interstitial, Rewarded, Banner };
enum class AdapterState : std::uint8_t { NotReady, Ready };
struct AdapterStatus {
  std::string name;
  AdapterState state = AdapterState::NotReady;
};
// The adapters in the network's order.
using AdInitStatus = std::vector<AdapterStatus>;
struct AdRequest {};
struct AdReward {
  std::string type = "Reward";
  double amount = 1.0;
};
enum class AdSize : std::uint8_t { Banner };
enum class AdPosition : std::uint8_t { Bottom };

// Seconds of the network's clock (real time, or the fixed frame step headless).
struct AdTimings {
  float initSeconds = 0.25f;
  float loadSeconds = 0.5f;
  float slowLoadSeconds = 6.0f;
  float interstitialSeconds = 5.0f;
  float interstitialCloseAfter = 2.0f;  // the close button of an interstitial shows from then on
  float rewardedSeconds = 8.0f;         // watched to the end: the reward
};

// The full-screen ad on screen, for whoever draws it.
struct AdShowing {
  AdFormat format = AdFormat::Interstitial;
  float elapsed = 0.0f;
  float duration = 0.0f;
  bool closable = false;  // the close (or, for a rewarded ad before its end, skip) button is offered
  bool complete = false;  // watched to the end
};

namespace ad_detail {
struct Slot;
}

// A simulated ad network with the shape of a real one: ad objects made for a unit id, loaded with
// a request, asked whether they are loaded, shown and destroyed. Loads complete, and closing and
// earned-reward notifications arrive, on the network's own thread, as a real network's do: their
// handlers must only set flags for the main thread. A full-screen ad pauses the game (time scale
// 0) from its show to its close, and puts back the scale it found. With a viewer present (a window)
// the person closes the ad; with none (headless, tests) an ad closes itself at its end.
// Everything but the handlers runs on the main thread.
class AdNetwork {
 public:
  // The network's published sample units: test ads, for a game that has not configured its own.
  static std::string SampleUnitId(AdFormat format);

  // The completion arrives on the main thread, on a frame after this one (at a Tick). A second
  // start is answered like the first, without starting anything again.
  static void Initialize(std::function<void(const AdInitStatus&)> onComplete);
  static bool IsInitialized();
  static int InitializeCalls();

  static void SetMode(AdNetworkMode mode);
  static AdNetworkMode Mode();
  static NetworkReachability Reachability();
  static void SetTimings(const AdTimings& timings);
  static AdTimings Timings();
  // The earned-reward notification comes after the close instead of before it (some networks do).
  static void SetRewardAfterClose(bool after);
  static void SetViewerPresent(bool present);
  static bool ViewerPresent();

  // Advances the network's clock; the world calls it at the start of every frame, with the
  // frame's unscaled time, so an ad runs while the game is paused.
  static void Tick(float unscaledSeconds);
  static std::optional<AdShowing> Showing();
  // The close or skip button; false when no ad can be closed now.
  static bool CloseShowing();
  // True while a loaded banner view is shown.
  static bool BannerShown();
  // Waits until every notification that is due has been delivered (tests).
  static void WaitForDeliveries();

  static int LoadRequests(AdFormat format);
  static int Shows(AdFormat format);
  // Ad objects made and not yet destroyed.
  static int LiveObjects(AdFormat format);

  // Stops the thread and forgets everything: the state at start-up (mode Ready, default timings).
  static void Reset();
};

// A full-screen ad between two moments of play.
class InterstitialAd {
 public:
  explicit InterstitialAd(const std::string& adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // Set before loading; called on the network's thread once the person has dismissed the ad.
  void OnAdClosed(std::function<void()> handler);
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  // Takes the handlers off and waits for one that is running: none runs after this returns.
  void Destroy();

 private:
  std::shared_ptr<ad_detail::Slot> slot_;
};

// A video watched on request for a reward.
class RewardedAd {
 public:
  explicit RewardedAd(const std::string& adUnitId);
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  void OnAdClosed(std::function<void()> handler);
  // Called on the network's thread when the video was watched to the end.
  void OnUserEarnedReward(std::function<void(const AdReward&)> handler);
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  void Destroy();

 private:
  std::shared_ptr<ad_detail::Slot> slot_;
};

// A strip at the edge of the screen; it stays as it is until hidden or destroyed.
class BannerView {
 public:
  BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // A loaded banner shows at once unless hidden before.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  void Hide();
  void Destroy();

 private:
  std::shared_ptr<ad_detail::Slot> slot_;
};

}  // namespace engine
