/*
 * Builds the JSON form by walking the field table with a visitor that stores asNumber of each
 * field under its name.
 */
#include "shell/GlobalState.h"

#include <nlohmann/json.hpp>

#include "shell/StateFields.h"

namespace hog {

namespace {

struct JsonForm {
  nlohmann::ordered_json& out;
  template <class T>
  void operator()(const std::string& name, const T& field) const {
    out[name] = asNumber(field);
  }
  // Fields with a rule are written the same way.
  template <class T, class Rule>
  void operator()(const std::string& name, const T& field, const Rule&) const {
    out[name] = asNumber(field);
  }
};

}  // namespace

void GlobalState::toJson(nlohmann::ordered_json& out) const { forEachField(*this, JsonForm{out}); }

}  // namespace hog
