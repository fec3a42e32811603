/*
 * Each call is passed on to the machine through the pointer the view was made with. The view keeps
 * no copy of the display, so an answer is as current as the machine, which must outlive the view.
 */
#include "machine/display_view.hpp"

#include "machine/machine.hpp"

namespace bevel::machine {

DisplayedScreen DisplayView::displayed_screen() const {
  return machine_->displayed_screen();
}
const console::VgaGraphics& DisplayView::graphics() const {
  return machine_->graphics();
}
const console::VgaText& DisplayView::text() const {
  return machine_->text();
}
const console::VgaDac& DisplayView::dac() const {
  return machine_->dac();
}
std::uint64_t DisplayView::display_generation() const {
  return machine_->display_generation();
}
bool DisplayView::pointer_shown() const {
  return machine_->pointer_shown();
}
int DisplayView::pointer_x() const {
  return machine_->mouse().x();
}
int DisplayView::pointer_y() const {
  return machine_->mouse().y();
}

}  // namespace bevel::machine
