#include "app/transcript.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/sdk/sim_ad_network_sdk.h"
#include "platform/sdk/sim_service_sdk.h"
#include "platform/ui/ui_rect.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

std::string JsonEscape(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// A panel is a UI container (with children) one or two levels under a canvas
// root; its path is spelled out only when it is first found.
std::string PanelPath(GameObject& o) {
  GameObject* parent = o.Parent();
  GameObject* grand = parent->Parent();
  std::string path;
  path.reserve((grand ? grand->name().size() + 1 : 0) + parent->name().size() + 1 + o.name().size());
  if (grand) path.append(grand->name()).push_back('/');
  path.append(parent->name()).push_back('/');
  path.append(o.name());
  return path;
}

}  // namespace

Transcript::Transcript(bool quiet, const std::string& eventsPath) : quiet_(quiet) {
  if (!eventsPath.empty()) {
    eventsPath_ = eventsPath;
    eventsFile_ = std::fopen(eventsPath.c_str(), "w");
    if (!eventsFile_) eventsError_ = "cannot write events to '" + eventsPath + "': " + std::strerror(errno);
  }
  Log::AddObserver(this);
}

Transcript::Transcript(Unrecorded) : quiet_(true), recording_(false) {}

Transcript::~Transcript() {
  Log::RemoveObserver(this);
  FinishEvents();
}

void Transcript::FinishEvents() {
  if (!eventsFile_) return;
  const bool failed = std::ferror(eventsFile_) != 0;
  const bool closed = std::fclose(eventsFile_) == 0;
  eventsFile_ = nullptr;
  if ((failed || !closed) && eventsError_.empty()) {
    eventsError_ = "the events file '" + eventsPath_ + "' is incomplete: a write failed";
  }
}

void Transcript::Attach(Engine& engine) {
  if (!recording_) return;
  engine_ = &engine;
  panels_.clear();
  objectCountAtScan_ = static_cast<size_t>(-1);
  eventsSeen_ = 0;  // a new engine starts the analytics and ad sims afresh
  adRequestsSeen_ = 0;
  adShowsSeen_ = 0;
  adVersionSeen_ = static_cast<uint64_t>(-1);
  prefChangesSeen_ = static_cast<uint64_t>(-1);
  bannerVisible_.clear();
  engine.SceneLoaded().AddListener([this] {
    // Panels kept across the scene change keep what was reported of them.
    objectCountAtScan_ = static_cast<size_t>(-1);
    Line("scene \"" + engine_->ActiveSceneName() + "\"");
    JsonLine("scene", engine_->ActiveSceneName());
  });
}

void Transcript::Detach() {
  if (!recording_) return;
  Observe();
  engine_ = nullptr;
}

void Transcript::Note(const std::string& text) { Line(text); }

void Transcript::Write(const LogLine& line) {
  // Possibly from the analytics worker: queue it for the next observation.
  std::lock_guard lock(logMutex_);
  pendingLog_.push_back(line);
  anyLogged_.store(true, std::memory_order_release);
}

void Transcript::Observe() {
  if (!recording_) return;
  // Log lines first: they were written during the frame.
  std::vector<LogLine> logged;
  if (anyLogged_.load(std::memory_order_acquire)) {
    std::lock_guard lock(logMutex_);
    logged.swap(pendingLog_);
    anyLogged_.store(false, std::memory_order_relaxed);
  }
  for (const LogLine& l : logged) {
    logTexts_.push_back(l.text);
    if (l.level == LogLevel::Info) continue;
    const std::string line = Line(std::string(LogLevelName(l.level)) + ": " + l.text);
    if (!problemsPrefix_.empty()) std::fprintf(stderr, "%s%s\n", problemsPrefix_.c_str(), line.c_str());
  }
  if (!engine_) return;
  ObserveEvents();
  ObserveAds();
  ObservePanels();
  ObservePrefs();
}

void Transcript::ObserveEvents() {
  const SimAnalyticsSdk& analytics = SimServiceSdk::Default().analytics();
  const size_t count = analytics.EventCount();
  if (count < eventsSeen_) eventsSeen_ = 0;  // the sim was reset by a restart
  if (count == eventsSeen_) return;
  for (const std::string& name : analytics.EventNamesSince(eventsSeen_)) {
    events_.push_back(name);
    Line("event " + name);
    JsonLine("event", name);
    ++eventsSeen_;
  }
}

// Requests and full-screen shows as they happen; banners when their view
// appears or goes (the keep-alive shows a visible banner again every few
// seconds, which is not news).
void Transcript::ObserveAds() {
  const SimAdNetworkSdk& ads = SimAdNetworkSdk::Default();
  const uint64_t version = ads.RecordVersion();
  if (version == adVersionSeen_) return;
  adVersionSeen_ = version;
  for (const auto& request : ads.RequestsSince(adRequestsSeen_)) {
    ++adRequestsSeen_;
    Line(std::string("ad requested ") + SimAdNetworkSdk::FormatName(request.format) + " " + request.adUnitId);
  }
  for (const auto& show : ads.ShowsSince(adShowsSeen_)) {
    ++adShowsSeen_;
    if (show.format == AdFormat::Banner) continue;
    Line(std::string("ad shown ") + SimAdNetworkSdk::FormatName(show.format) + " " + show.adUnitId);
    JsonLine("ad_shown", SimAdNetworkSdk::FormatName(show.format));
  }
  for (const auto& view : ads.BannerViews()) {
    const bool visible = view.visible && view.loaded && !view.destroyed;
    bool& was = bannerVisible_[view.adUnitId];
    if (visible == was) continue;
    was = visible;
    Line(std::string(visible ? "banner shown " : "banner hidden ") + view.adUnitId);
  }
}

void Transcript::FindPanels() {
  // Panels sit one or two levels under a root. They are listed in hierarchy order (roots as they were
  // created, then each root's children and grandchildren depth first), so a panel whose content is
  // built when it is first shown keeps its place among the others.
  std::vector<Panel> found;
  found.reserve(panels_.size() + 8);
  // Panels still there keep what was already reported of them. They come back in the order they
  // were found before, so the search for each starts where the last one was found.
  size_t next = 0;
  const auto consider = [this, &found, &next](GameObject& object) {
    // The shape check first: the component lookup costs most.
    if (object.ChildCount() == 0 || !object.GetComponent<UiRect>()) return;
    const Ref<GameObject> ref(&object);
    for (size_t n = 0; n < panels_.size(); ++n) {
      const size_t i = (next + n) % panels_.size();
      if (!(panels_[i].object == ref)) continue;
      found.push_back(std::move(panels_[i]));
      next = i + 1;
      return;
    }
    found.push_back(Panel{ref, PanelPath(object), false, false});
  };
  for (const auto& root : engine_->Objects()) {
    // Only a canvas root (a UI rectangle) holds panels.
    if (root->Parent() || !root->GetComponent<UiRect>()) continue;
    for (Transform* child : root->transform().Children()) {
      consider(*child->gameObject());
      for (Transform* grandchild : child->Children()) consider(*grandchild->gameObject());
    }
  }
  panels_ = std::move(found);
  objectCountAtScan_ = engine_->ObjectCount();
}

void Transcript::ObservePanels() {
  const uint64_t changes = engine_->ActivationChanges();
  if (engine_->ObjectCount() == objectCountAtScan_ && changes == activationChangesSeen_) return;
  activationChangesSeen_ = changes;
  if (engine_->ObjectCount() != objectCountAtScan_) FindPanels();
  for (Panel& panel : panels_) {
    GameObject* object = panel.object.Get();
    if (!object) continue;
    const bool shown = object->activeInHierarchy();
    if (!panel.seen) {
      panel.seen = true;
      panel.shown = shown;
      if (shown) Line("panel shown " + panel.path);
      continue;
    }
    if (panel.shown == shown) continue;
    panel.shown = shown;
    Line(std::string(shown ? "panel shown " : "panel hidden ") + panel.path);
  }
}

void Transcript::ObservePrefs() {
  const uint64_t changes = PrefStore::Installed().ChangeCount();
  if (changes == prefChangesSeen_) return;
  prefChangesSeen_ = changes;
  struct Watched {
    const char* key;
    const char* label;
  };
  for (const Watched& w :
       {Watched{PrefKeys::TotalEarning, "coins"}, Watched{PrefKeys::LevelsCompleted, "progress mode 0"},
        Watched{PrefKeys::LevelsCompleted2, "progress mode 1"}}) {
    const int value = PrefStore::GetInt(w.key);
    auto it = prefs_.find(w.key);
    if (it != prefs_.end() && it->second == value) continue;
    const bool first = it == prefs_.end();
    prefs_[w.key] = value;
    if (first && value == 0) continue;
    Line(std::string(w.label) + " " + std::to_string(value));
  }
}

std::string Transcript::Line(const std::string& text) {
  // Lines of one frame share their stamp: it is formatted once per game time.
  const double time = engine_ ? engine_->clock().GameTime() : 0.0;
  if (!stampValid_ || time != stampTime_) {
    std::snprintf(stamp_, sizeof stamp_, "[%8.2f] ", time);
    stampTime_ = time;
    stampValid_ = true;
  }
  std::string line;
  line.reserve(std::strlen(stamp_) + text.size());
  line.append(stamp_).append(text);
  for (const char c : line) {
    hash_ ^= static_cast<unsigned char>(c);
    hash_ *= 1099511628211ULL;
  }
  hash_ ^= '\n';
  hash_ *= 1099511628211ULL;
  ++lines_;
  if (!quiet_) std::printf("%s\n", line.c_str());
  return line;
}

void Transcript::JsonLine(const std::string& kind, const std::string& name) {
  if (!eventsFile_) return;
  std::fprintf(eventsFile_, "{\"t\":%.2f,\"kind\":\"%s\",\"name\":\"%s\"}\n",
               engine_ ? engine_->clock().GameTime() : 0.0, kind.c_str(), JsonEscape(name).c_str());
}

}  // namespace stunt
