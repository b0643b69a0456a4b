#include "framework/service/KesGmConfig.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/device/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/DeviceUtility.h"
#include "framework/service/KesGm.h"

namespace framework {
namespace {

// These names address values already saved on players' devices; under a renamed key the old value
// is no longer found.
constexpr const char* kAdvertisingIdKey = "gmAdvertisingId";
constexpr const char* kConversionDataKey = "gmConversionData";
constexpr const char* kRefSourceKey = "gmRefSource";
constexpr const char* kRefCampaignKey = "gmRefCampaign";
constexpr const char* kRefAdGroupKey = "gmRefAdGroup";
constexpr const char* kRefCreativeKey = "gmRefCreative";
constexpr const char* kPushTokenKey = "gmPushToken";
constexpr const char* kInitialLaunchTimeKey = "gmInitialLaunchTime";
constexpr const char* kLastActiveAtKey = "gmLastActiveAt";
constexpr const char* kIsAttributionUpdatedKey = "gmIsAttributionUpdated";
constexpr const char* kIsPushTokenSentKey = "gmIsPushTokenSent";
constexpr const char* kDeviceIdKey = "gmDeviceId";
constexpr const char* kAdvertisingIdUpdatedKey = "gmAdvertisingIdUpdated";
constexpr const char* kIsFirstTimeKey = "gmIsFirstTime";
constexpr const char* kZeroAdvertisingId = "00000000-0000-0000-0000-000000000000";

// Position plus one is the month number, and the first three letters serve as the abbreviation, so
// both order and spelling matter.
constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Empty means that no platform source is set, and RequestAdvertisingId then falls back to the
// desktop answer.
KesGmConfig::AdvertisingIdSource& SourceOverride() {
  static KesGmConfig::AdvertisingIdSource source;
  return source;
}

void DesktopAdvertisingId(const KesGmConfig::AdvertisingIdReply& reply) {
  // The desktop has no advertising identifier: it answers at once, with none.
  reply("", false, "");
}

bool GetFlag(const char* key) {
  // A missing key reads as false, as does any stored number other than 1.
  return engine::PlayerPrefs::GetInt(key, 0) == 1;
}

void SetFlag(const char* key, bool value) {
  engine::PlayerPrefs::SetInt(key, value ? 1 : 0);
}

// en-GB long date: "05 December 2026".
std::string FormatLongDate(const engine::DateTime& date) {
  // Months count from 1 and the table from 0. The time of day is dropped, so no more than the day
  // survives storage.
  return fmt::format("{:02d} {} {:04d}", date.Day(), kMonths[size_t(date.Month() - 1)],
                     date.Year());
}

// A month name, full or three-letter, in any letter case; 0 when it is none.
int ParseMonth(std::string_view word) {
  // Lengths must agree: "Sep" and "September" give 9, while "Sept" gives 0. The casts keep tolower
  // defined for bytes above 127.
  auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size())
      return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (equalsIgnoringCase(word, kMonths[i]) || equalsIgnoringCase(word, kMonths[i].substr(0, 3)))
      return int(i) + 1;
  return 0;
}

// The whole word has to be digits: with limits 1 and 2, "05" gives 5, but "5th" gives nothing
// because parsing stops at the 't'. A minus sign cannot get here, since Words splits at dashes.
std::optional<int> ParseNumber(std::string_view word, size_t minDigits, size_t maxDigits) {
  if (word.size() < minDigits || word.size() > maxDigits)
    return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size())
    return std::nullopt;
  return value;
}

// Splits at blanks, commas, slashes and dashes, as the invariant date parser does.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t start = 0;
  // Runs one step past the last character so that the final word is pushed too; the end test comes
  // first and keeps text[i] within the text.
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool separator =
        i == text.size() || text[i] == ' ' || text[i] == ',' || text[i] == '/' || text[i] == '-';
    if (!separator)
      continue;
    // Neighbouring separators yield no empty word, so "March 5, 2026" gives exactly three. The
    // views point into the caller's text.
    if (i > start)
      words.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return words;
}

// The date forms the invariant parser reads for a date without time: "d MMMM yyyy" (the form we
// write, and with abbreviated months), "MMMM d, yyyy", "yyyy-MM-dd" and "MM/dd/yyyy".
std::optional<engine::DateTime> ParseDate(std::string_view text) {
  const std::vector<std::string_view> words = Words(text);
  if (words.size() != 3)
    return std::nullopt;
  std::optional<int> year, month, day;
  // A month name decides the form before any digits do: "05 December 2026" finds 12 in the middle,
  // then day 5 and year 2026. Without a name, a leading four-character word means year first;
  // otherwise the month comes first, so "03/04/2026" is 4 March.
  if (int m = ParseMonth(words[1])) {
    day = ParseNumber(words[0], 1, 2), month = m, year = ParseNumber(words[2], 4, 4);
  } else if (int m0 = ParseMonth(words[0])) {
    month = m0, day = ParseNumber(words[1], 1, 2), year = ParseNumber(words[2], 4, 4);
  } else if (words[0].size() == 4) {
    year = ParseNumber(words[0], 4, 4), month = ParseNumber(words[1], 1, 2),
    day = ParseNumber(words[2], 1, 2);
  } else {
    month = ParseNumber(words[0], 1, 2), day = ParseNumber(words[1], 1, 2),
    year = ParseNumber(words[2], 4, 4);
  }
  if (!year || !month || !day)
    return std::nullopt;
  // The digit limits still let through days such as 31 February; the DateTime constructor rejects
  // those, and the text then counts as unreadable.
  try {
    return engine::DateTime(*year, *month, *day);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

// A missing or unreadable date reads as the present moment and is not written back, so the next
// read gives a later one.
engine::DateTime ReadDate(const char* key) {
  if (!engine::PlayerPrefs::HasKey(key))
    return engine::DateTime::UtcNow();
  const std::optional<engine::DateTime> date = ParseDate(engine::PlayerPrefs::GetString(key));
  return date ? *date : engine::DateTime::UtcNow();
}

void WriteDate(const char* key, const engine::DateTime& date) {
  engine::PlayerPrefs::SetString(key, FormatLongDate(date));
}

}  // namespace

KesGmConfig::KesGmConfig(int32_t gameId, std::string secretKey)
    : _gameId(gameId), _secretKey(std::move(secretKey)) {
  _deviceId = SavedDeviceId();
  if (_deviceId.empty()) {
    _deviceId = DeviceUtility::GetDeviceUniqueId();
    SetSavedDeviceId(_deviceId);
  }
  _language = engine::Application::systemLanguage();
  _deviceModel = DeviceUtility::GetDeviceModel();
  _deviceOs = DeviceUtility::GetDeviceOs();
  if (engine::PlayerPrefs::HasKey(kIsFirstTimeKey)) {
    _isFirstSession = false;
  } else {
    _isFirstSession = true;
    // Together: a first session marked without its launch time would give a wrong user age.
    engine::PlayerPrefs::Batch firstLaunch;
    engine::PlayerPrefs::SetInt(kIsFirstTimeKey, 0);
    SetInitialLaunchTime(engine::DateTime::UtcNow());
  }
  RequestAdvertisingId();
}

void KesGmConfig::RequestAdvertisingId() {
  // The answer may come after this config is gone: the token tells.
  AdvertisingIdReply reply =
      _life.Guard([this](const std::string& id, bool trackingEnabled, const std::string& error) {
        OnAdvertisingId(id, trackingEnabled, error);
      });
  const AdvertisingIdSource& source = SourceOverride();
  if (source)
    source(std::move(reply));
  else
    DesktopAdvertisingId(reply);
}

// Takes effect for configs built afterwards, because the constructor is what asks for the id.
void KesGmConfig::SetAdvertisingIdSource(AdvertisingIdSource source) {
  SourceOverride() = std::move(source);
}

void KesGmConfig::ResetStaticState() {
  SourceOverride() = nullptr;
}

void KesGmConfig::OnAdvertisingId(const std::string& id, bool trackingEnabled,
                                  const std::string& /*error*/) {
  Log.Debug(fmt::format("Advertising Id Received. Id: {0}, TrackingEnabled: {1}", id,
                        trackingEnabled ? "True" : "False"));
  // Set whatever the answer holds, since KesGm's handshake on iOS waits for this flag; a refusal
  // must end that wait as well.
  IsAdvertisingIdReceived = true;
  // An absent id erases one saved by an earlier session, so the handshake leaves the field out
  // instead of sending an outdated value.
  if (id.empty() || id == kZeroAdvertisingId) {
    SetAdvertisingId("");
    return;
  }
  SetAdvertisingId(id);
  AdvertisingIdReceived();
}

// This and the accessors below go to PlayerPrefs on each call and cache nothing, so a value
// written through one config is seen by the next.
std::string KesGmConfig::AdvertisingId() const {
  return engine::PlayerPrefs::GetString(kAdvertisingIdKey);
}
void KesGmConfig::SetAdvertisingId(const std::string& v) {
  engine::PlayerPrefs::SetString(kAdvertisingIdKey, v);
}
std::string KesGmConfig::ConversionData() const {
  return engine::PlayerPrefs::GetString(kConversionDataKey);
}
void KesGmConfig::SetConversionData(const std::string& v) {
  engine::PlayerPrefs::SetString(kConversionDataKey, v);
}
std::string KesGmConfig::RefSource() const {
  return engine::PlayerPrefs::GetString(kRefSourceKey);
}
void KesGmConfig::SetRefSource(const std::string& v) {
  engine::PlayerPrefs::SetString(kRefSourceKey, v);
}
std::string KesGmConfig::RefCampaign() const {
  return engine::PlayerPrefs::GetString(kRefCampaignKey);
}
void KesGmConfig::SetRefCampaign(const std::string& v) {
  engine::PlayerPrefs::SetString(kRefCampaignKey, v);
}
std::string KesGmConfig::RefAdGroup() const {
  return engine::PlayerPrefs::GetString(kRefAdGroupKey);
}
void KesGmConfig::SetRefAdGroup(const std::string& v) {
  engine::PlayerPrefs::SetString(kRefAdGroupKey, v);
}
std::string KesGmConfig::RefCreative() const {
  return engine::PlayerPrefs::GetString(kRefCreativeKey);
}
void KesGmConfig::SetRefCreative(const std::string& v) {
  engine::PlayerPrefs::SetString(kRefCreativeKey, v);
}
std::string KesGmConfig::PushToken() const {
  return engine::PlayerPrefs::GetString(kPushTokenKey);
}
void KesGmConfig::SetPushToken(const std::string& v) {
  engine::PlayerPrefs::SetString(kPushTokenKey, v);
}
// Precise to the day, and the present time while nothing is stored.
engine::DateTime KesGmConfig::LastActiveAt() const {
  return ReadDate(kLastActiveAtKey);
}
void KesGmConfig::SetLastActiveAt(engine::DateTime v) {
  WriteDate(kLastActiveAtKey, v);
}
bool KesGmConfig::IsAttributionUpdated() const {
  return GetFlag(kIsAttributionUpdatedKey);
}
void KesGmConfig::SetIsAttributionUpdated(bool v) {
  SetFlag(kIsAttributionUpdatedKey, v);
}
bool KesGmConfig::IsPushTokenSent() const {
  return GetFlag(kIsPushTokenSentKey);
}
void KesGmConfig::SetIsPushTokenSent(bool v) {
  SetFlag(kIsPushTokenSentKey, v);
}
std::string KesGmConfig::SavedDeviceId() const {
  return engine::PlayerPrefs::GetString(kDeviceIdKey);
}
void KesGmConfig::SetSavedDeviceId(const std::string& v) {
  engine::PlayerPrefs::SetString(kDeviceIdKey, v);
}
// Turned on by KesGm::AcceptAnswer once the server has accepted a handshake that carried the id.
bool KesGmConfig::IsAdvertisingIdUpdated() const {
  return GetFlag(kAdvertisingIdUpdatedKey);
}
void KesGmConfig::SetIsAdvertisingIdUpdated(bool v) {
  SetFlag(kAdvertisingIdUpdatedKey, v);
}
engine::DateTime KesGmConfig::InitialLaunchTime() const {
  return ReadDate(kInitialLaunchTimeKey);
}
void KesGmConfig::SetInitialLaunchTime(engine::DateTime v) {
  WriteDate(kInitialLaunchTimeKey, v);
}

int32_t KesGmConfig::PlatformId() const {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::IPhonePlayer:
      return 1;
    case engine::RuntimePlatform::Android:
      return 2;
    default:
      // Neither phone platform: reports the simulated id, which is 0 unless the host sets another.
      return KesGm::SimulatePlatform;
  }
}

float KesGmConfig::ClientVersion() const {
  const std::string version = engine::Application::version();
  const std::optional<float> value = ParseClientVersion(version);
  if (value)
    return *value;
  // Logged once per config, because each handshake attempt asks for the version again.
  if (!_versionReported) {
    _versionReported = true;
    Log.Error("The application version \"" + version + "\" has no leading decimal number.",
              "ClientVersion");
  }
  return 0;
}

std::optional<float> KesGmConfig::ParseClientVersion(std::string_view version) {
  // "1.0.0" is no decimal number: its leading "major.minor" is.
  size_t end = 0;
  // Takes the leading digits: "1.12.3" stops after "1.12" and gives 1.12, while "v1.0" has none
  // and gives nothing.
  while (end < version.size() && std::isdigit(static_cast<unsigned char>(version[end])))
    ++end;
  if (end == 0)
    return std::nullopt;
  // The point is taken only with a digit behind it, so "2.beta" and "2." both give 2.
  if (end + 1 < version.size() && version[end] == '.' &&
      std::isdigit(static_cast<unsigned char>(version[end + 1]))) {
    ++end;
    while (end < version.size() && std::isdigit(static_cast<unsigned char>(version[end])))
      ++end;
  }
  float value = 0;
  // from_chars ignores the locale, so the point is read as a decimal point on devices that write a
  // comma.
  auto [last, ec] = std::from_chars(version.data(), version.data() + end, value);
  if (ec != std::errc() || last != version.data() + end)
    return std::nullopt;
  return value;
}

int32_t KesGmConfig::UserAge() const {
  // The launch is stored as a bare day, so days count from its start: a first launch on 5 December
  // at 23:00 gives 1 at 01:00 the next morning (UTC).
  const int64_t ticks = engine::DateTime::UtcNow().Ticks() - InitialLaunchTime().Ticks();
  return static_cast<int32_t>(ticks / engine::DateTime::TicksPerDay);
}

std::string KesGmConfig::GetNonEmptyRefSource() const {
  std::string source = RefSource();
  // The substitute is returned but not saved, so RefSource() still shows that no source is known.
  return source.empty() ? "Organic" : source;
}

}  // namespace framework
