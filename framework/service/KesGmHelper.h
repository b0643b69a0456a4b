#pragma once
// KesGmHelper: the parser of the service's response envelope.
//
// Rules: GetServerResult parses the body; `result` holds the top-level object (null otherwise);
// true only when "ServerReturnCode" exists and its text reads as the int 0. Failures log
// "Server Error! ServerReturnCode: <code>[ result["ServerReturnCode"] = <raw>]" or
// "Response CAN NOT be parsed: <body>" (then `result` is null).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json/JsonUtility.h"
#include "engine/net/WebRequest.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class KesGmHelper {
 public:
  KesGmHelper() = delete;
  static inline KesLog Log{"KesGmHelper", DebugLevels::Info};
  static constexpr const char* NotInitialized = "Kestrel GM is NOT initialized yet!";
  // Runs a request routine on the routine worker without a key: requests never collide.
  static void StartUnkeyed(engine::Routine routine);
  // `result` is an object or null.
  static bool GetServerResult(const std::string& response, engine::Json& result);
  // The text form of a JSON value as the service's readers see it: a string's own text,
  // otherwise its JSON dump ("3", "true", "1.5"), a number with a decimal point in its shortest
  // form (3.0 reads "3").
  static std::string ValueText(const engine::Json& value);
  // "<head>\nresponseCode: <status>\nerror: <transport error>\ntext: <body>".
  static std::string FailureText(const std::string& head, const engine::WebRequest& request);
  // The shortest culture-invariant text that reads back as the same number ("1", "1.5").
  static std::string NumberText(float value);
  static std::string NumberText(double value);
  // Integer text as int.TryParse reads it (blanks around, optional sign); false when it does not.
  static bool TryParseInt(std::string_view text, int32_t& value);
  static bool TryParseLong(std::string_view text, int64_t& value);
  static bool TryParseFloat(std::string_view text, float& value);
  // "true"/"false" in any letter case, blanks around.
  static bool TryParseBool(std::string_view text, bool& value);
  // Convert.ToInt32 of a parsed JSON value: integers in range, numbers rounded half to even,
  // flags as 1 / 0 and integer texts; false (`value` unchanged) for anything else.
  static bool TryConvertInt(const engine::Json& json, int32_t& value);
};

}  // namespace framework
