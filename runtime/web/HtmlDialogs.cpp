#include "runtime/web/HtmlDialogs.h"

#include <emscripten.h>

#include <cstdlib>

#include "runtime/DialogLayer.h"

extern "C" {
// HtmlDialogs.js
void hog_dialog_open(int id, int input, const char* prompt, const char* text);
char* hog_dialog_take(int* id, int* confirmed);
}

// Shows the question and resolves with 1 for Yes, 0 for No (the frame waits, the page does not).
EM_ASYNC_JS(int, hog_dialog_modal, (const char* question), {
  return await Module.hogDialogs.modal(UTF8ToString(question));
});

namespace hog::web {

bool HtmlDialogs::askModal(const std::string& question) { return hog_dialog_modal(question.c_str()) != 0; }

int HtmlDialogs::askAsync(const std::string& question) {
  const int id = nextId_++;
  open_.insert(id);
  hog_dialog_open(id, 0, question.c_str(), "");
  return id;
}

int HtmlDialogs::inputAsync(const std::string& prompt, const std::string& defaultText) {
  const int id = nextId_++;
  open_.insert(id);
  hog_dialog_open(id, 1, prompt.c_str(), defaultText.c_str());
  return id;
}

void HtmlDialogs::poll(std::vector<DialogResult>& results) {
  int id = 0, confirmed = 0;
  while (char* typed = hog_dialog_take(&id, &confirmed)) {
    std::string text;
    DialogLayer::typeInto(text, typed);  // the field's own rules: whole characters, no controls, its size
    std::free(typed);
    if (open_.erase(id) == 0) continue;
    results.push_back({id, confirmed ? 1 : 0, confirmed ? text : ""});
  }
}

}  // namespace hog::web
