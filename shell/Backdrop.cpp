/*
 * Keeps at most one picture: load frees the old one first, and handle -1 stands for none.
 */
#include "shell/Backdrop.h"

namespace hog {

void Backdrop::load(Draw& draw, const std::string& file) {
  free(draw);
  handle_ = draw.loadPicture(file);
}

void Backdrop::draw(Draw& draw) const {
  if (loaded()) draw.picture(handle_, 0, 0);
}

void Backdrop::free(Draw& draw) {
  if (!loaded()) return;
  draw.freePicture(handle_);
  handle_ = -1;
}

}  // namespace hog
