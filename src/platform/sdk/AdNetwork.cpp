/*
 * Simulates an ad network on a hand-driven clock, with one worker thread for load completions and
 * for close and reward handlers. Ad objects are thin shells over a shared Slot, and one Network
 * object holds the clock, the job queue, the counters and the ad on screen. Loading or closing an
 * ad posts a job, Tick moves the clock, and the worker runs what has become due. Init replies and
 * the end of an ad are handled in Tick itself, on the caller's thread.
 */
#include "platform/sdk/AdNetwork.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/Time.h"

namespace engine {

namespace ad_detail {
// Shared by the ad object and by jobs still queued for it, so a job that runs after the ad object
// is gone still finds valid memory. loaded and destroyed are atomic because both threads use them
// without one common lock.
struct Slot {
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  std::atomic<bool> loaded{false};
  std::atomic<bool> destroyed{false};
  std::atomic<bool> bannerHidden{false};
  // The network's thread calls the handlers with this held, so Destroy can wait for a running one.
  std::mutex handlerMutex;
  std::function<void()> onClosed;
  std::function<void(const AdReward&)> onReward;
  // Which load a completion belongs to; a later load or a destroy makes an earlier one stale.
  std::uint64_t loadGeneration = 0;  // guarded by the network's mutex
};
}  // namespace ad_detail

using ad_detail::Slot;

namespace {
// Indexed by the value of AdNetworkMode in both directions, so the order here must match the enum.
constexpr std::array<const char*, 4> kModeNames{"ready", "no-fill", "slow-load", "offline"};

// Index into the three-element counter arrays of Network; a further format needs larger arrays
// there.
std::size_t FormatIndex(AdFormat format) { return static_cast<std::size_t>(format); }

struct Job {
  double due;
  std::uint64_t order;
  std::function<void()> run;
};

// The time scale in pausedScale is the one found at the show, to be put back when the ad leaves.
// complete turns true once duration has passed, which is not yet the close when a viewer is
// present.
struct Showing {
  std::shared_ptr<Slot> slot;
  double started = 0.0;
  float duration = 0.0f;
  bool complete = false;
  float pausedScale = 1.0f;
};

struct Network {
  // Guards the clock, the jobs and the thread's flags; the main-thread fields below it are not
  // touched by the network's thread.
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  double clock = 0.0;
  std::vector<Job> jobs;
  std::uint64_t nextOrder = 0;
  std::thread worker;
  bool stopping = false;
  bool busy = false;

  AdNetworkMode mode = AdNetworkMode::Ready;
  AdTimings timings;
  bool rewardAfterClose = false;
  bool viewer = false;
  bool initialized = false;
  int initCalls = 0;
  // Each entry pairs the clock time at which a reply falls due with its callback. They are kept
  // apart from jobs so that Tick can call them on the main thread.
  std::vector<std::pair<double, std::function<void(const AdInitStatus&)>>> initReplies;
  std::optional<Showing> showing;
  // Weak, so this list does not keep a banner's slot alive; BannerShown drops the expired entries.
  std::vector<std::weak_ptr<Slot>> banners;
  std::array<int, 3> loads{};
  std::array<int, 3> shows{};
  std::array<int, 3> live{};

  ~Network() { Stop(); }

  // Lets a running job finish, then drops those still queued. The join happens with the mutex
  // released, because the worker needs it to see the flag and leave. Clearing stopping afterwards
  // lets a later Post start a new thread.
  void Stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    std::lock_guard lock(mutex);
    stopping = false;
    jobs.clear();
  }

  // With the mutex held.
  bool HasDueJob() const {
    return std::any_of(jobs.begin(), jobs.end(), [this](const Job& job) { return job.due <= clock; });
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || HasDueJob(); });
      if (stopping) return;
      // Due jobs run in the order they were posted, not by due time. If one tick takes the clock
      // from 0 to 7, a job due at 6 that was posted first runs before one due at 0.5. The wait
      // above guarantees that at least one job is due, so the minimum is a due one.
      auto next = std::min_element(jobs.begin(), jobs.end(), [this](const Job& a, const Job& b) {
        const bool aDue = a.due <= clock, bDue = b.due <= clock;
        if (aDue != bDue) return aDue;
        return a.order < b.order;
      });
      Job job = std::move(*next);
      jobs.erase(next);
      // The job has left the queue but is not finished; busy keeps WaitForDeliveries waiting
      // through that gap.
      busy = true;
      // Jobs run unlocked: a load completion takes this same mutex, and a handler may run for long
      // while the main thread needs the clock.
      lock.unlock();
      job.run();
      lock.lock();
      busy = false;
      idle.notify_all();
    }
  }

  // Main thread: runs `run` on the network's thread once its clock reaches now + `after`.
  void Post(float after, std::function<void()> run) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(Job{clock + after, nextOrder++, std::move(run)});
      // The thread starts with the first job, and again with the first one after a Stop.
      if (!worker.joinable()) worker = std::thread([this] { Run(); });
    }
    wake.notify_all();
  }

  // Takes the mutex, which is not recursive, so neither this nor Elapsed or Closable may be called
  // with it held.
  double Clock() {
    std::lock_guard lock(mutex);
    return clock;
  }
};

Network& Net() {
  static Network network;
  return network;
}

// Runs on the network's thread. The destroyed check under handlerMutex pairs with Destroy, which
// sets the flag before taking that lock: a delivery either finishes before Destroy returns or sees
// the flag and does nothing. A handler must not destroy its own ad or replace its handlers, as
// that would lock the same mutex again.
void Deliver(const std::shared_ptr<Slot>& slot, bool reward) {
  std::lock_guard lock(slot->handlerMutex);
  if (slot->destroyed) return;
  if (reward) {
    if (slot->onReward) slot->onReward(AdReward{});
  } else if (slot->onClosed) {
    slot->onClosed();
  }
}

std::shared_ptr<Slot> MakeSlot(AdFormat format, const std::string& unit) {
  auto slot = std::make_shared<Slot>();
  slot->format = format;
  slot->unit = unit;
  ++Net().live[FormatIndex(format)];
  if (format == AdFormat::Banner) Net().banners.push_back(slot);
  return slot;
}

// Counts the request even when no ad will come, and makes an ad that was already loaded unloaded
// until the new load completes. The mode and the delay are read now, so a later SetMode does not
// alter a load under way.
void Load(const std::shared_ptr<Slot>& slot) {
  Network& net = Net();
  if (slot->destroyed) return;
  ++net.loads[FormatIndex(slot->format)];
  slot->loaded = false;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(net.mutex);
    // With the default timings, loads at 0 and 0.2 get generations 1 and 2, due at 0.5 and 0.7.
    // The first completion finds generation 2 and is ignored, so the ad counts as loaded from 0.7.
    // The step comes before the no-fill return, so an unanswered request also cancels an earlier
    // one.
    generation = ++slot->loadGeneration;
  }
  // No fill and no network answer nothing a game observes; the ad just never loads.
  if (net.mode == AdNetworkMode::NoFill || net.mode == AdNetworkMode::Offline) return;
  const float after = net.mode == AdNetworkMode::SlowLoad ? net.timings.slowLoadSeconds : net.timings.loadSeconds;
  net.Post(after, [slot, generation] {
    Network& network = Net();
    std::lock_guard lock(network.mutex);
    if (slot->loadGeneration == generation && !slot->destroyed) slot->loaded = true;
  });
}

// Does nothing unless the ad is loaded and no other is on screen; a refused show leaves the ad
// loaded. Banners do not come through here.
void Show(const std::shared_ptr<Slot>& slot) {
  Network& net = Net();
  if (slot->destroyed || !slot->loaded || net.showing) return;
  slot->loaded = false;  // an ad object shows once; the game loads a new one
  ++net.shows[FormatIndex(slot->format)];
  const float duration =
      slot->format == AdFormat::Rewarded ? net.timings.rewardedSeconds : net.timings.interstitialSeconds;
  // The scale must be read before it is set to 0 below, or closing the ad would leave the game
  // paused.
  net.showing = Showing{slot, net.Clock(), duration, false, Time::timeScale()};
  Time::SetTimeScale(0.0f);
}

void Destroy(const std::shared_ptr<Slot>& slot) {
  // The exchange lets one call through, so the destructor after an explicit Destroy neither lowers
  // the live count twice nor touches the screen again.
  if (!slot || slot->destroyed.exchange(true)) return;
  {
    std::lock_guard lock(slot->handlerMutex);
    slot->onClosed = nullptr;
    slot->onReward = nullptr;
  }
  slot->loaded = false;
  Network& net = Net();
  int& live = net.live[FormatIndex(slot->format)];
  live = std::max(live - 1, 0);  // an object made before a Reset is not counted again
  // A destroyed ad on screen leaves it, as the object that drew it is gone.
  if (net.showing && net.showing->slot == slot) {
    Time::SetTimeScale(net.showing->pausedScale);
    net.showing.reset();
  }
}

// Main thread: the ad leaves the screen, the game runs on, and the notifications go out.
void EndShowing() {
  Network& net = Net();
  // The caller must have checked that an ad is showing. It is taken out first, so the screen is
  // already free for another ad when the handlers run.
  Showing showing = std::move(*net.showing);
  net.showing.reset();
  Time::SetTimeScale(showing.pausedScale);
  const std::shared_ptr<Slot> slot = showing.slot;
  const bool reward = slot->format == AdFormat::Rewarded && showing.complete;
  // Both jobs are due at once and run in posting order, which alone decides whether reward or
  // close comes first. A rewarded ad skipped at 3 of its 8 seconds is not complete, so just the
  // close goes out.
  if (reward && !net.rewardAfterClose) net.Post(0.0f, [slot] { Deliver(slot, true); });
  net.Post(0.0f, [slot] { Deliver(slot, false); });
  if (reward && net.rewardAfterClose) net.Post(0.0f, [slot] { Deliver(slot, true); });
}

float Elapsed(const Showing& showing) { return static_cast<float>(Net().Clock() - showing.started); }

bool Closable(const Showing& showing) {
  if (showing.slot->format == AdFormat::Rewarded) return true;  // before the end it is a skip
  // complete matters when the ad is shorter than the close delay: one of 1 second with a delay of
  // 2 can be closed at 1.
  return showing.complete || Elapsed(showing) >= Net().timings.interstitialCloseAfter;
}
}  // namespace

std::optional<AdNetworkMode> AdNetworkModeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kModeNames.size(); ++i)
    if (name == kModeNames[i]) return static_cast<AdNetworkMode>(i);
  return std::nullopt;
}

const char* AdNetworkModeName(AdNetworkMode mode) { return kModeNames[static_cast<std::size_t>(mode)]; }

std::string AdNetwork::SampleUnitId(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "sample-interstitial";
    case AdFormat::Rewarded:
      return "sample-rewarded";
    case AdFormat::Banner:
      return "sample-banner";
  }
  return {};
}

void AdNetwork::Initialize(std::function<void(const AdInitStatus&)> onComplete) {
  Network& net = Net();
  ++net.initCalls;
  // Once initialized, the reply is due now and goes out at the next Tick, even one of zero
  // seconds. An offline answer leaves initialized false, so a start after it waits the full time
  // again.
  net.initReplies.emplace_back(net.Clock() + (net.initialized ? 0.0 : net.timings.initSeconds), std::move(onComplete));
}

bool AdNetwork::IsInitialized() { return Net().initialized; }
int AdNetwork::InitializeCalls() { return Net().initCalls; }

void AdNetwork::SetMode(AdNetworkMode mode) { Net().mode = mode; }
AdNetworkMode AdNetwork::Mode() { return Net().mode; }

NetworkReachability AdNetwork::Reachability() {
  return Net().mode == AdNetworkMode::Offline ? NetworkReachability::NotReachable
                                              : NetworkReachability::ReachableViaLocalAreaNetwork;
}

// A full-screen ad keeps the duration it was shown with and queued loads keep their due times, but
// the close delay of an interstitial follows the new value at once.
void AdNetwork::SetTimings(const AdTimings& timings) { Net().timings = timings; }
AdTimings AdNetwork::Timings() { return Net().timings; }
void AdNetwork::SetRewardAfterClose(bool after) { Net().rewardAfterClose = after; }
void AdNetwork::SetViewerPresent(bool present) { Net().viewer = present; }
bool AdNetwork::ViewerPresent() { return Net().viewer; }

void AdNetwork::Tick(float unscaledSeconds) {
  Network& net = Net();
  double now = 0.0;
  {
    std::lock_guard lock(net.mutex);
    // Negative steps count as zero, so a tick cannot turn the clock back.
    net.clock += std::max(unscaledSeconds, 0.0f);
    now = net.clock;
  }
  net.wake.notify_all();

  // Every adapter of the simulated network is ready, unless there is no network to reach it.
  std::vector<std::function<void(const AdInitStatus&)>> replies;
  for (auto it = net.initReplies.begin(); it != net.initReplies.end();) {
    if (it->first > now) {
      ++it;
      continue;
    }
    replies.push_back(std::move(it->second));
    it = net.initReplies.erase(it);
  }
  if (!replies.empty()) {
    // The mode at delivery decides the answer, not the one at the call to Initialize.
    const bool reachable = net.mode != AdNetworkMode::Offline;
    if (reachable) net.initialized = true;
    const AdInitStatus status{{"SimulatedAdapter", reachable ? AdapterState::Ready : AdapterState::NotReady}};
    for (auto& reply : replies)
      if (reply) reply(status);
  }

  if (net.showing && !net.showing->complete && Elapsed(*net.showing) >= net.showing->duration) {
    net.showing->complete = true;
    // With a viewer the finished ad stays up, with the game paused, until CloseShowing.
    if (!net.viewer) EndShowing();
  }
}

std::optional<AdShowing> AdNetwork::Showing() {
  const Network& net = Net();
  if (!net.showing) return std::nullopt;
  const auto& showing = *net.showing;
  // Elapsed time goes on growing while a finished ad waits for its close, so it is capped at the
  // duration.
  return AdShowing{showing.slot->format, std::min(Elapsed(showing), showing.duration), showing.duration,
                   Closable(showing), showing.complete};
}

bool AdNetwork::CloseShowing() {
  Network& net = Net();
  if (!net.showing || !Closable(*net.showing)) return false;
  EndShowing();
  return true;
}

bool AdNetwork::BannerShown() {
  Network& net = Net();
  std::erase_if(net.banners, [](const std::weak_ptr<Slot>& banner) { return banner.expired(); });
  return std::any_of(net.banners.begin(), net.banners.end(), [](const std::weak_ptr<Slot>& weak) {
    const std::shared_ptr<Slot> banner = weak.lock();
    return banner && !banner->destroyed && banner->loaded && !banner->bannerHidden;
  });
}

void AdNetwork::WaitForDeliveries() {
  Network& net = Net();
  std::unique_lock lock(net.mutex);
  // Returns at once when nothing is due; jobs due later are not waited for, since just Tick can
  // bring them nearer.
  net.idle.wait(lock, [&net] { return !net.busy && !net.HasDueJob(); });
}

int AdNetwork::LoadRequests(AdFormat format) { return Net().loads[FormatIndex(format)]; }
int AdNetwork::Shows(AdFormat format) { return Net().shows[FormatIndex(format)]; }
int AdNetwork::LiveObjects(AdFormat format) { return Net().live[FormatIndex(format)]; }

void AdNetwork::Reset() {
  Network& net = Net();
  // The thread must be gone before the state is cleared, and Stop takes the mutex itself, so the
  // lock follows it. Ad objects made earlier keep their slots but drop out of the counts.
  net.Stop();
  if (net.showing) Time::SetTimeScale(net.showing->pausedScale);
  std::lock_guard lock(net.mutex);
  net.clock = 0.0;
  net.mode = AdNetworkMode::Ready;
  net.timings = AdTimings{};
  net.rewardAfterClose = false;
  net.viewer = false;
  net.initialized = false;
  net.initCalls = 0;
  net.initReplies.clear();
  net.showing.reset();
  net.banners.clear();
  net.loads = {};
  net.shows = {};
  net.live = {};
}

InterstitialAd::InterstitialAd(const std::string& adUnitId) : slot_(MakeSlot(AdFormat::Interstitial, adUnitId)) {}
// The engine:: prefix is needed because the member function Destroy would otherwise hide the free
// one.
InterstitialAd::~InterstitialAd() { engine::Destroy(slot_); }
void InterstitialAd::OnAdClosed(std::function<void()> handler) {
  // Keeps the handler from being replaced while the network's thread is calling it.
  std::lock_guard lock(slot_->handlerMutex);
  slot_->onClosed = std::move(handler);
}
void InterstitialAd::LoadAd(const AdRequest&) { Load(slot_); }
bool InterstitialAd::IsLoaded() const { return slot_->loaded; }
void InterstitialAd::Show() { engine::Show(slot_); }
void InterstitialAd::Destroy() { engine::Destroy(slot_); }

RewardedAd::RewardedAd(const std::string& adUnitId) : slot_(MakeSlot(AdFormat::Rewarded, adUnitId)) {}
RewardedAd::~RewardedAd() { engine::Destroy(slot_); }
void RewardedAd::OnAdClosed(std::function<void()> handler) {
  std::lock_guard lock(slot_->handlerMutex);
  slot_->onClosed = std::move(handler);
}
void RewardedAd::OnUserEarnedReward(std::function<void(const AdReward&)> handler) {
  std::lock_guard lock(slot_->handlerMutex);
  slot_->onReward = std::move(handler);
}
void RewardedAd::LoadAd(const AdRequest&) { Load(slot_); }
bool RewardedAd::IsLoaded() const { return slot_->loaded; }
void RewardedAd::Show() { engine::Show(slot_); }
void RewardedAd::Destroy() { engine::Destroy(slot_); }

// Size and position have no effect on the simulation.
BannerView::BannerView(const std::string& adUnitId, AdSize, AdPosition) : slot_(MakeSlot(AdFormat::Banner, adUnitId)) {}
BannerView::~BannerView() { engine::Destroy(slot_); }
void BannerView::LoadAd(const AdRequest&) { Load(slot_); }
bool BannerView::IsLoaded() const { return slot_->loaded; }
// Just lifts the hidden flag: no pause and no count in Shows, and a banner not yet loaded appears
// once its load completes.
void BannerView::Show() { slot_->bannerHidden = false; }
void BannerView::Hide() { slot_->bannerHidden = true; }
void BannerView::Destroy() { engine::Destroy(slot_); }

}  // namespace engine
