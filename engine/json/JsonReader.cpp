/*
 * Builds the error texts for JsonReader's refused values; both functions return false so that a
 * read can fail with a single return statement.
 */
#include "engine/json/JsonReader.h"

namespace engine {
namespace {

std::string Where(const std::string& path) {
  return path.empty() ? "the top level" : "field '" + path + "'";
}

}  // namespace

bool JsonReader::Refuse(const std::string& path, std::string_view expected, const Json& value,
                        std::string& error) {
  error = Where(path) + ": expected " + std::string(expected) + ", found " + value.type_name();
  return false;
}

// A value of 300 for a uint8_t field gives "field 'level': 300 is out of range".
bool JsonReader::OutOfRange(const std::string& path, const Json& value, std::string& error) {
  error = Where(path) + ": " + value.dump() + " is out of range";
  return false;
}

}  // namespace engine
