/*
 * Turns the global state into JSON: toJson passes a JsonForm to forEachField, and the form's
 * overloads write each field they are given under its name.
 */
#include "shell/GlobalState.h"

#include <nlohmann/json.hpp>

#include "shell/StateFields.h"

namespace hog {

std::string Fetched::text() const {
  switch (state_) {
    case State::Pending: return "e";
    case State::TimedOut: return "N/A";
    case State::Answered: break;
  }
  return answer_;
}

namespace {

struct JsonForm {
  nlohmann::ordered_json& out;
  // Being no template, this overload wins for a Fetched, which so goes out as text and not through
  // asNumber.
  void operator()(const std::string& name, const Fetched& field) const { out[name] = field.text(); }
  template <class T>
  void operator()(const std::string& name, const T& field) const {
    out[name] = asNumber(field);
  }
  // A field's rule is ignored here; its value is written as it stands.
  template <class T, class Rule>
  void operator()(const std::string& name, const T& field, const Rule&) const {
    out[name] = asNumber(field);
  }
};

}  // namespace

void GlobalState::toJson(nlohmann::ordered_json& out) const { forEachField(*this, JsonForm{out}); }

}  // namespace hog
