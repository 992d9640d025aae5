/*
 * Runs the start-up of analytics, remote configuration and messaging as a chain of SDK
 * completions, and answers event and remote-value calls meanwhile. Start sets consent and checks
 * dependencies; success flushes the queued events, then registers defaults, fetches and activates
 * remote values. Each completion goes through a shared lifeline, so one that arrives after the
 * manager is gone does nothing. State that completions share with callers is atomic or guarded by
 * its own mutex. Events logged before initialization wait in a queue, while value reads fail with
 * a warning until the store is known.
 */
#include "analytics/firebase_manager.h"

#include <ctime>
#include <utility>

#include "platform/device/device.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/engine/service_instance.h"
#include "platform/sdk/remote_config_value.h"

namespace stunt {

FirebaseManager* FirebaseManager::Main = nullptr;

// Completions hold the lock while they run, so the manager cannot go away
// underneath one; recursive, since an SDK may complete inline from a step.
struct FirebaseManager::Lifeline {
  std::recursive_mutex mutex;
  // Read by completions and cleared by the destructor, both under the mutex; null means the
  // manager is gone.
  FirebaseManager* manager = nullptr;
};

namespace {

// The variable exists for its initializer, which registers the reset when the program's statics
// are set up.
const bool kResetRegistered = ResetRegistry::Add([] { FirebaseManager::Main = nullptr; });

// Wraps a start-up step as an SDK completion that runs only while the manager lives.
template <class Life, class Step>
auto WhileAlive(const std::shared_ptr<Life>& life, Step step) {
  // The completion owns a share of the lifeline, so the mutex it locks still exists even if the
  // SDK calls back long after the manager was destroyed.
  return [life, step](auto&&... args) {
    std::lock_guard lock(life->mutex);
    if (life->manager) step(*life->manager, std::forward<decltype(args)>(args)...);
  };
}

// An empty text counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

std::string FetchTimeText(int64_t fetchTimeMs) {
  // Whole seconds are enough for the text: 1500 ms becomes 1 and reads "1970-01-01 00:00:01 UTC".
  const std::time_t seconds = static_cast<std::time_t>(fetchTimeMs / 1000);
  std::tm utc{};
  // A time that cannot be converted to a calendar date is shown as its raw millisecond number.
  if (!gmtime_r(&seconds, &utc)) return std::to_string(fetchTimeMs);
  // A date with a four-digit year takes 23 characters and the terminator, which fits.
  char buffer[32];
  const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return std::string(buffer, length);
}

// Null for a type number the table does not know.
const char* ValueTypeName(DefaultValue::ValueType type) {
  switch (type) {
    case DefaultValue::ValueType::String:
      return "String";
    case DefaultValue::ValueType::Bool:
      return "Bool";
    case DefaultValue::ValueType::Long:
      return "Long";
    case DefaultValue::ValueType::Double:
      return "Double";
  }
  return nullptr;
}

std::optional<RemoteDefault> ParseTyped(DefaultValue::ValueType type, const std::string& text) {
  switch (type) {
    case DefaultValue::ValueType::String:
      return RemoteDefault(text);
    case DefaultValue::ValueType::Bool:
      // The condition tests whether parsing succeeded, not the parsed value, so the text "false"
      // yields a default of false and not a missing one. The Long and Double cases treat 0 the
      // same way.
      if (const auto b = RemoteConfigValue::ParseBoolean(text)) return RemoteDefault(*b);
      return std::nullopt;
    case DefaultValue::ValueType::Long:
      if (const auto l = RemoteConfigValue::ParseLong(text)) return RemoteDefault(*l);
      return std::nullopt;
    case DefaultValue::ValueType::Double:
      if (const auto d = RemoteConfigValue::ParseDouble(text)) return RemoteDefault(*d);
      return std::nullopt;
  }
  return std::nullopt;
}

// Splits a text at semicolons and appends the pieces that parse. With whole numbers, "1;x;3" gives
// 1 and 3 and one warning. An empty text is still one empty piece, and a trailing semicolon adds
// an empty piece at the end; whether those count is up to the parser.
template <class T, class Parse>
void ParsePieces(const std::string& key, const std::string& text, const char* typeName, Parse parse,
                 std::vector<T>& out) {
  bool unreadable = false;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find(';', begin);
    // The piece is a view into the text and is not copied, so it is valid only while the text is.
    const std::string_view piece =
        std::string_view(text).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (const auto parsed = parse(piece)) {
      out.push_back(*parsed);
    } else {
      unreadable = true;
    }
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  // One warning covers the whole list, however many pieces were left out.
  if (!unreadable) return;
  Log::Warning("Remote Config Value for " + key + " has items that are not a valid " + typeName + ": '" + text +
               "'; they were left out");
}

bool IsDevelopmentBuild() { return Device::Installed().IsDevelopmentBuild(); }

}  // namespace

// The lifeline is connected at construction, before Start hands it to any completion.
FirebaseManager::FirebaseManager() : lifeline_(std::make_shared<Lifeline>()) { lifeline_->manager = this; }

FirebaseManager::~FirebaseManager() {
  {
    // Waits for a completion running on another thread to finish; once the pointer is cleared,
    // later ones find null and return. This must happen before the members that completions use
    // are destroyed.
    std::lock_guard lock(lifeline_->mutex);
    lifeline_->manager = nullptr;
  }
  // Only the instance that is Main clears it, so destroying a duplicate leaves the live manager in
  // place.
  if (Main == this) Main = nullptr;
}

std::optional<std::string> FirebaseManager::Firebase_Instance_ID() const {
  // Returns a copy under the lock, because a completion may be storing the id at the same moment.
  // Empty until the SDK has delivered one.
  std::lock_guard lock(instanceIdMutex_);
  return instanceId_;
}

// --- Start-up ---------------------------------------------------------------

void FirebaseManager::Awake() {
  services_ = &ServiceSdk::Installed();
  // An instance whose claim is refused is marked as a duplicate, and Start then leaves the SDK
  // alone.
  duplicate_ = !ClaimServiceInstance(Main, *this);
}

void FirebaseManager::Start() {
  if (duplicate_ || !services_) return;
  // BuildDefaults and the check of fetched values both read this copy from completions, so later
  // changes to _defaultValues do not reach them.
  startDefaults_ = _defaultValues;
  // Consent is set before the dependency check whose completion turns collection on.
  services_->Analytics().SetConsent({
      {AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentStatus::Granted},
      {AnalyticsConsentType::AdStorage, AnalyticsConsentStatus::Granted},
      {AnalyticsConsentType::AdUserData, AnalyticsConsentStatus::Granted},
      {AnalyticsConsentType::AdPersonalization, AnalyticsConsentStatus::Granted},
  });
  services_->Core().CheckAndFixDependenciesAsync(
      WhileAlive(lifeline_, [](FirebaseManager& m, DependencyStatus status) { m.OnDependenciesChecked(status); }));
}

void FirebaseManager::OnDestroy() {
  if (Main == this) Main = nullptr;
}

void FirebaseManager::OnDependenciesChecked(DependencyStatus status) {
  // Any other status ends start-up here: Initialized stays false, events keep queuing and value
  // reads keep failing with a warning.
  if (status != DependencyStatus::Available) {
    Log::Warning(std::string("Could not resolve all Firebase dependencies: ") + DependencyStatusName(status));
    return;
  }
  Log::Info("Firebase Initialized");
  _app.store(&services_->Core().DefaultApp());
  // Collection is switched on ahead of the flush, so the queued events are sent with it enabled.
  services_->Analytics().SetAnalyticsCollectionEnabled(true);
  FlushOfflineEvents();
  RequestInstanceId();
  SetUpRemoteConfig();
  SetUpMessaging();
}

void FirebaseManager::FlushOfflineEvents() {
  // Under the lock a main-thread LogEvent either queued before the flush or
  // waits and then sees Initialized, so each event goes out once, in order.
  std::lock_guard lock(_offlineEventsMutex);
  // A repeated flush has nothing to do, since events are no longer queued once Initialized is set.
  if (Initialized.load()) return;
  AnalyticsSdk& analytics = services_->Analytics();
  for (const std::string& name : _offlineEvents) analytics.LogEvent(name);
  _offlineEvents.clear();
  // Set last. If it were set before the loop, a caller that checks it without the lock could send
  // a new event ahead of older queued ones.
  Initialized.store(true);
}

void FirebaseManager::RequestInstanceId() {
  services_->Analytics().GetAnalyticsInstanceIdAsync(
      WhileAlive(lifeline_, [](FirebaseManager& m, std::optional<std::string> id) {
        if (!id) {
          Log::Info("Failed to get Firebase App Instance ID.");
          return;
        }
        // Logged before the id is moved into the member below.
        Log::Info("Firebase App Instance ID: " + *id);
        std::lock_guard lock(m.instanceIdMutex_);
        m.instanceId_ = std::move(id);
      }));
}

void FirebaseManager::SetUpRemoteConfig() {
  RemoteConfigSdk& store = services_->RemoteConfig();
  // From this point the TryGet methods find a store and succeed, although the defaults are only
  // now being registered and nothing has been fetched.
  _remoteConfig.store(&store);
  const RemoteDefaults defaults = BuildDefaults();
  Log::Info("Remote Config Ready to Fetch Data!");
  // The status of the registration is ignored, so the fetch follows even when setting the defaults
  // did not complete.
  store.SetDefaultsAsync(defaults,
                         WhileAlive(lifeline_, [](FirebaseManager& m, ServiceTaskStatus) { m.OnDefaultsSet(); }));
}

RemoteDefaults FirebaseManager::BuildDefaults() const {
  RemoteDefaults defaults;
  for (const DefaultValue& entry : startDefaults_) {
    const std::string& key = entry.Key;
    // Only accepted entries count as taken. If the first entry for a key was rejected as blank or
    // invalid, a later entry for that key can still supply the default.
    if (defaults.contains(key)) {
      Log::Warning("Remote Config Default Value for " + key + " is a duplicate; skipped");
      continue;
    }
    const char* typeName = ValueTypeName(entry.Type);
    // The type can be a number outside the enum; such an entry is dropped without a warning.
    if (!typeName) continue;
    // Text defaults are accepted as they are, even when blank; the checks below apply to the other
    // types.
    if (entry.Type == DefaultValue::ValueType::String) {
      defaults[key] = entry.Value;
      continue;
    }
    if (IsBlank(entry.Value)) {
      Log::Warning("Remote Config Default Value for " + key + " is Empty");
      continue;
    }
    std::optional<RemoteDefault> value = ParseTyped(entry.Type, entry.Value);
    if (!value) {
      Log::Warning("Remote Config Default Value for " + key + " is not a valid " + typeName + ": '" + entry.Value +
                   "'");
      continue;
    }
    defaults[key] = std::move(*value);
  }
  return defaults;
}

void FirebaseManager::OnDefaultsSet() {
  Log::Info("Fetching Remote Config data...");
  services_->RemoteConfig().FetchAsync(
      0.0, WhileAlive(lifeline_, [](FirebaseManager& m, ServiceTaskStatus status) { m.OnFetched(status); }));
}

void FirebaseManager::OnFetched(ServiceTaskStatus status) {
  // On failure dataLoaded stays false and no activation is attempted.
  if (status != ServiceTaskStatus::Completed) {
    Log::Warning(std::string("FetchAsync incomplete: Status '") + ServiceTaskStatusName(status) + "'");
    return;
  }
  RemoteConfigSdk& store = services_->RemoteConfig();
  const RemoteFetchInfo info = store.Info();
  // A completed task does not by itself mean fresh data, so the store's own fetch status is
  // checked as well before activating.
  if (info.lastFetchStatus != LastFetchStatus::Success) return;
  const int64_t fetchTimeMs = info.fetchTimeMs;
  // The fetch time is captured by value, because the local info no longer exists when the
  // activation completes.
  store.ActivateAsync(WhileAlive(lifeline_, [fetchTimeMs](FirebaseManager& m, ServiceTaskStatus activation) {
    m.OnActivated(activation, fetchTimeMs);
  }));
}

void FirebaseManager::OnActivated(ServiceTaskStatus status, int64_t fetchTimeMs) {
  // A failed activation leaves the old values active, so nothing fresh is loaded.
  if (status != ServiceTaskStatus::Completed) {
    Log::Warning(std::string("ActivateAsync incomplete: Status '") + ServiceTaskStatusName(status) + "'");
    return;
  }
  // Done before dataLoaded is set, so code that waits for that flag does not read a fetched value
  // that is about to be replaced by its default.
  if (const RemoteConfigSdk* store = _remoteConfig.load()) SetAsideUnusableFetchedValues(*store);
  Log::Info("Remote data loaded and ready (last fetch time " + FetchTimeText(fetchTimeMs) + ").");
  dataLoaded.store(true);
}

namespace {

// Fetched numbers the game cannot use even when they parse.
struct RemoteRange {
  const char* key;
  double low;
  double high;
};
// Both limits are inclusive, and a key without a row here has no range check.
constexpr RemoteRange kRemoteRanges[] = {
    {"Interstitial_time", 0.0, 86400.0},  // seconds between interstitials: at most a day
};

// Why a fetched text is no use as a value of the type, or "" when it is fine.
std::string UnusableBecause(const std::string& key, DefaultValue::ValueType type, const std::string& text) {
  std::optional<double> number;
  switch (type) {
    case DefaultValue::ValueType::String:
      return "";
    case DefaultValue::ValueType::Bool:
      return RemoteConfigValue::ParseBoolean(text) ? "" : "not true or false";
    case DefaultValue::ValueType::Long:
      // Converted to double so the one range check below serves both number types.
      if (const auto parsed = RemoteConfigValue::ParseLong(text)) number = static_cast<double>(*parsed);
      if (!number) return "not a whole number";
      break;
    case DefaultValue::ValueType::Double:
      number = RemoteConfigValue::ParseDouble(text);
      if (!number) return "not a number";
      break;
  }
  for (const RemoteRange& range : kRemoteRanges) {
    // For Interstitial_time, 86400 passes while 90000 and -5 are refused.
    if (key == range.key && (*number < range.low || *number > range.high)) {
      return "outside " + RemoteConfigValue::DoubleText(range.low) + " to " + RemoteConfigValue::DoubleText(range.high);
    }
  }
  return "";
}

}  // namespace

// Compares each configured default with what the store now returns and collects the keys whose
// fetched text is unusable. ValueOf then answers those keys from the collection, so the store
// itself is not changed.
void FirebaseManager::SetAsideUnusableFetchedValues(const RemoteConfigSdk& store) {
  std::map<std::string, std::string> setAside;
  for (const DefaultValue& entry : startDefaults_) {
    if (setAside.contains(entry.Key)) continue;
    const RemoteConfigValue value = store.GetValue(entry.Key);
    // Only fetched values are judged; a key the server did not supply already answers with
    // something else.
    if (value.source() != RemoteConfigValue::Source::Remote) continue;
    const std::string why = UnusableBecause(entry.Key, entry.Type, value.StringValue());
    if (why.empty()) continue;
    Log::Warning("Remote value for " + entry.Key + " is \"" + value.StringValue() + "\", " + why + "; the default \"" +
                 entry.Value + "\" stays");
    setAside[entry.Key] = entry.Value;
  }
  // The new map is built without the lock and put in place in one step, so readers are held up
  // only briefly and see either the old set or the whole new one.
  std::lock_guard lock(setAsideMutex_);
  setAside_ = std::move(setAside);
}

RemoteConfigValue FirebaseManager::ValueOf(const RemoteConfigSdk& store, const std::string& key) const {
  {
    // The inner block releases the lock before the store is asked.
    std::lock_guard lock(setAsideMutex_);
    if (const auto it = setAside_.find(key); it != setAside_.end()) {
      // Marked with the default source, so a caller that checks the source is not told the value
      // came from the server.
      return RemoteConfigValue(it->second, RemoteConfigValue::Source::Default);
    }
  }
  return store.GetValue(key);
}

void FirebaseManager::SetUpMessaging() {
  MessagingSdk& messaging = services_->Messaging();
  // The handlers do not use the manager they are given; going through the lifeline just ends their
  // logging when the manager is gone.
  messaging.AddTokenReceivedHandler(WhileAlive(lifeline_, [](FirebaseManager&, const std::string& token) {
    Log::Info("Received Registration Token: " + token);
  }));
  messaging.AddMessageReceivedHandler(WhileAlive(lifeline_, [](FirebaseManager&, const PushMessage& message) {
    Log::Info("Received a new message from: " + message.from);
  }));
}

// --- Events and screens ------------------------------------------------------

void FirebaseManager::LogEvent(const std::string& name) {
  // Development builds neither send nor queue, so their test events do not show up in the
  // analytics.
  if (IsDevelopmentBuild()) return;
  // The first check avoids the lock once start-up is over. The second is needed because the flush
  // may finish between the two; without it, an event could enter the queue after its only flush
  // and never be sent.
  if (!Initialized.load()) {
    std::unique_lock lock(_offlineEventsMutex);
    if (!Initialized.load()) {
      _offlineEvents.push_back(name);
      return;
    }
  }
  if (services_) services_->Analytics().LogEvent(name);
}

void FirebaseManager::LogEvent(const std::string& name, Object* sender) {
  // Written before the build check in the other overload, so development builds still show the
  // event on the console.
  Log::Info("Logging Firebase event " + name + " by " + SenderText(sender));
  LogEvent(name);
}

void FirebaseManager::LogEvent(const std::string& name, const Ref<Object>& sender) { LogEvent(name, sender.Get()); }

void FirebaseManager::SetScreen(const std::string& screenName, Object* sender) {
  // Unlike events, screens are not queued: one set before initialization is lost apart from this
  // warning.
  if (!Initialized.load()) {
    Log::Warning("Could not set Screen name, Firebase not yet initialized." + screenName);
    return;
  }
  Log::Info("Setting Firebase screen " + screenName + " by " + SenderText(sender));
  if (IsDevelopmentBuild() || !services_) return;
  // A screen change is sent as a screen-view event with the screen's name as its parameter.
  services_->Analytics().LogEvent(AnalyticsSdk::kEventScreenView, AnalyticsSdk::kParameterScreenName, screenName);
}

void FirebaseManager::SetScreen(const std::string& screenName, const Ref<Object>& sender) {
  SetScreen(screenName, sender.Get());
}

std::vector<std::string> FirebaseManager::OfflineEvents() const {
  // Copied under the lock because the flush may be emptying the queue from a completion.
  std::lock_guard lock(_offlineEventsMutex);
  return _offlineEvents;
}

std::string FirebaseManager::SenderText(Object* sender) {
  // No sender, or a sender without an owning object, gives an empty name in the console line.
  if (!sender) return "";
  const GameObject* object = sender->OwnerObject();
  return object ? object->name() : "";
}

// --- Remote values ------------------------------------------------------------

RemoteConfigSdk* FirebaseManager::StoreOrWarn(const std::string& key) const {
  // Null until the dependency check has succeeded and remote configuration is being set up.
  RemoteConfigSdk* store = _remoteConfig.load();
  if (!store) Log::Warning("Could not fetch Value for " + key + ", Remote Config not yet initialized.");
  return store;
}

bool FirebaseManager::TryGetString(const std::string& key, std::string& value) const {
  // Cleared first, so a failed call does not leave the caller's old value behind. The other TryGet
  // methods do the same with their own zero value.
  value.clear();
  const RemoteConfigSdk* store = StoreOrWarn(key);
  if (!store) return false;
  value = ValueOf(*store, key).StringValue();
  // True says only that a store was there to ask; it does not say that the key exists or where the
  // value came from.
  return true;
}

bool FirebaseManager::TryGetBool(const std::string& key, bool& value) const {
  value = false;
  const RemoteConfigSdk* store = StoreOrWarn(key);
  if (!store) return false;
  value = ValueOf(*store, key).BooleanValue();
  return true;
}

bool FirebaseManager::TryGetLong(const std::string& key, int64_t& value) const {
  value = 0;
  const RemoteConfigSdk* store = StoreOrWarn(key);
  if (!store) return false;
  value = ValueOf(*store, key).LongValue();
  return true;
}

bool FirebaseManager::TryGetDouble(const std::string& key, double& value) const {
  value = 0.0;
  const RemoteConfigSdk* store = StoreOrWarn(key);
  if (!store) return false;
  value = ValueOf(*store, key).DoubleValue();
  return true;
}

bool FirebaseManager::TryGetStrings(const std::string& key, std::vector<std::string>& value) const {
  value.clear();
  const RemoteConfigSdk* store = StoreOrWarn(key);
  if (!store) return false;
  // Each piece is accepted as it is, so empty pieces are kept: "a;;b" gives three items, and no
  // warning is logged.
  const auto asText = [](std::string_view piece) { return std::optional<std::string>(piece); };
  ParsePieces(key, ValueOf(*store, key).StringValue(), "String", asText, value);
  return true;
}

bool FirebaseManager::TryGetBools(const std::string& key, std::vector<bool>& value) const {
  value.clear();
  const RemoteConfigSdk* store = StoreOrWarn(key);
  if (!store) return false;
  ParsePieces(key, ValueOf(*store, key).StringValue(), "Bool", RemoteConfigValue::ParseBoolean, value);
  return true;
}

bool FirebaseManager::TryGetLongs(const std::string& key, std::vector<int64_t>& value) const {
  value.clear();
  const RemoteConfigSdk* store = StoreOrWarn(key);
  if (!store) return false;
  // Pieces that are not whole numbers are missing from the result, so an item's position can
  // differ from its position in the text.
  ParsePieces(key, ValueOf(*store, key).StringValue(), "Long", RemoteConfigValue::ParseLong, value);
  return true;
}

bool FirebaseManager::TryGetDoubles(const std::string& key, std::vector<double>& value) const {
  value.clear();
  const RemoteConfigSdk* store = StoreOrWarn(key);
  if (!store) return false;
  ParsePieces(key, ValueOf(*store, key).StringValue(), "Double", RemoteConfigValue::ParseDouble, value);
  return true;
}

std::string FirebaseManager::GetString(const std::string& key) const {
  std::string value;
  // The success flag is dropped, so an empty result may mean either an empty value or a store that
  // is not ready. Callers that need the difference use TryGetString; the other Get methods work
  // the same way.
  TryGetString(key, value);
  return value;
}

bool FirebaseManager::GetBool(const std::string& key) const {
  bool value = false;
  TryGetBool(key, value);
  return value;
}

int64_t FirebaseManager::GetLong(const std::string& key) const {
  int64_t value = 0;
  TryGetLong(key, value);
  return value;
}

double FirebaseManager::GetDouble(const std::string& key) const {
  double value = 0.0;
  TryGetDouble(key, value);
  return value;
}

std::vector<std::string> FirebaseManager::GetStrings(const std::string& key) const {
  std::vector<std::string> value;
  TryGetStrings(key, value);
  return value;
}

std::vector<bool> FirebaseManager::GetBools(const std::string& key) const {
  std::vector<bool> value;
  TryGetBools(key, value);
  return value;
}

std::vector<int64_t> FirebaseManager::GetLongs(const std::string& key) const {
  std::vector<int64_t> value;
  TryGetLongs(key, value);
  return value;
}

std::vector<double> FirebaseManager::GetDoubles(const std::string& key) const {
  std::vector<double> value;
  TryGetDoubles(key, value);
  return value;
}

namespace {

const RecordBindings& DefaultValueRecord() {
  static const RecordBindings record = RecordBindings("DefaultValue")
                                           .Field("Key", &DefaultValue::Key)
                                           .Field("Value", &DefaultValue::Value)
                                           .Field("Type", &DefaultValue::Type);
  return record;
}

}  // namespace

const ClassBindings* FirebaseManager::GetBindings() const {
  // The atomic flags and the locked id are exposed through getters that read a snapshot.
  // Operations called by name have no way to return a value, so the Get and TryGet entries discard
  // their results and leave only effects such as warnings.
  static const ClassBindings bindings =
      ClassBindings("FirebaseManager")
          .FieldGetter("Initialized",
                       [](Component& c) { return FieldValue(static_cast<FirebaseManager&>(c).Initialized.load()); })
          .FieldGetter("dataLoaded",
                       [](Component& c) { return FieldValue(static_cast<FirebaseManager&>(c).dataLoaded.load()); })
          .FieldGetter("Firebase_Instance_ID",
                       [](Component& c) {
                         // An id that has not arrived yet shows as an empty text.
                         return FieldValue(static_cast<FirebaseManager&>(c).Firebase_Instance_ID().value_or(""));
                       })
          .Static("Main", &FirebaseManager::Main)
          .Field("_offlineEvents", &FirebaseManager::_offlineEvents)
          .Record("_defaultValues", &FirebaseManager::_defaultValues, DefaultValueRecord())
          .Field("_remoteConfig", &FirebaseManager::_remoteConfig)
          .Field("_app", &FirebaseManager::_app)
          .OpText("LogEvent", [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).LogEvent(s); })
          .OpText("GetString",
                  [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).GetString(s); })
          .OpText("GetBool", [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).GetBool(s); })
          .OpText("GetLong", [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).GetLong(s); })
          .OpText("GetDouble",
                  [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).GetDouble(s); })
          .OpText("GetStrings",
                  [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).GetStrings(s); })
          .OpText("GetBools", [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).GetBools(s); })
          .OpText("GetLongs", [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).GetLongs(s); })
          .OpText("GetDoubles",
                  [](Component& c, const std::string& s) { static_cast<FirebaseManager&>(c).GetDoubles(s); })
          .OpText("SetScreen",
                  [](Component& c, const std::string& s) {
                    // The cast selects the overload that takes a plain pointer; there is another
                    // one that takes a Ref.
                    static_cast<FirebaseManager&>(c).SetScreen(s, static_cast<Object*>(nullptr));
                  })
          .OpText("TryGetString",
                  [](Component& c, const std::string& key) {
                    // A throwaway target for the output parameter, as in the other TryGet entries
                    // below.
                    std::string value{};
                    (void)static_cast<FirebaseManager&>(c).TryGetString(key, value);
                  })
          .OpText("TryGetBool",
                  [](Component& c, const std::string& key) {
                    bool value{};
                    (void)static_cast<FirebaseManager&>(c).TryGetBool(key, value);
                  })
          .OpText("TryGetLong",
                  [](Component& c, const std::string& key) {
                    int64_t value{};
                    (void)static_cast<FirebaseManager&>(c).TryGetLong(key, value);
                  })
          .OpText("TryGetDouble",
                  [](Component& c, const std::string& key) {
                    double value{};
                    (void)static_cast<FirebaseManager&>(c).TryGetDouble(key, value);
                  })
          .OpText("TryGetStrings",
                  [](Component& c, const std::string& key) {
                    std::vector<std::string> value{};
                    (void)static_cast<FirebaseManager&>(c).TryGetStrings(key, value);
                  })
          .OpText("TryGetBools",
                  [](Component& c, const std::string& key) {
                    std::vector<bool> value{};
                    (void)static_cast<FirebaseManager&>(c).TryGetBools(key, value);
                  })
          .OpText("TryGetLongs",
                  [](Component& c, const std::string& key) {
                    std::vector<int64_t> value{};
                    (void)static_cast<FirebaseManager&>(c).TryGetLongs(key, value);
                  })
          .OpText("TryGetDoubles", [](Component& c, const std::string& key) {
            std::vector<double> value{};
            (void)static_cast<FirebaseManager&>(c).TryGetDoubles(key, value);
          });
  return &bindings;
}

}  // namespace stunt
