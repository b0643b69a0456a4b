// The JSON record serializer reading stored records: the text is read into each record type the
// client banks in its store, and what it reads must write out and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/json/JsonUtility.h"
#include "engine/log/LogCapture.h"
#include "framework/service/ImpressionData.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "framework/service/SentSessionData.h"

namespace {

template <class Record>
void ReadStored(const std::string& text) {
  Record record{};
  if (!engine::JsonUtility::FromJsonOverwrite(text, record))
    return;
  const std::string written = engine::JsonUtility::ToJson(record);
  Record again{};
  if (!engine::JsonUtility::FromJsonOverwrite(written, again) ||
      engine::JsonUtility::ToJson(again) != written)
    std::abort();  // a record that does not survive its own round trip
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::LogCapture log;
  ReadStored<framework::KesGmPlayerProgress::ProgressDictionary>(text);
  ReadStored<framework::SentSessionDataContainer>(text);
  ReadStored<framework::ImpressionDataContainer>(text);
  (void)framework::SentSessionDataContainer::FromJsonText(text);
  (void)framework::ImpressionDataContainer::FromJsonText(text);
  return 0;
}
