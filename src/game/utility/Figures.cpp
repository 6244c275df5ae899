/*
 * Builds skeletal figures for a screen and takes them down again: make() hands ownership to the
 * caller while `ref` stays a plain pointer, so release() has to run while the figure is still
 * alive.
 */
#include "utility/Figures.h"

#include "engine/display/container.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/figure_factory.h"

namespace figures {

std::unique_ptr<eng::Figure> make(const eng::FigureFactory& factory, const char* figure, const char* field,
                                  const char* animation, eng::Figure*& ref, eng::DisplayObject*& clip) {
  std::unique_ptr<eng::Figure> f = factory.buildFigure(figure);
  if (!f) return nullptr;
  f->name = field;
  ref = f.get();
  clip = f->display();
  eng::AnimationClock::shared().add(ref);
  if (animation) ref->play(animation);
  return f;
}

void release(eng::Container& screen, eng::Figure*& figure) {
  if (!figure) return;
  // Off the clock first, because destroyChild ends the figure's life.
  eng::AnimationClock::shared().remove(figure);
  if (figure->parent() == &screen) screen.destroyChild(figure);
  figure = nullptr;
}

}  // namespace figures
